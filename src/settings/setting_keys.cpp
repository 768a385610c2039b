/*
 * Holds the table of setting rows and the table of problem messages, with the small reader and
 * shower functions that the rows point to. Readers take a key's text into RunSettings, and showers
 * turn a run back into the manifest's text. read_setting copies a row's raw text into its
 * SearchSettings member before it calls the row's reader, so a reader such as read_start can use
 * text kept by a row read earlier. The order in which rows that can be rejected are read comes
 * from kProblems, not from kRows. setting_rows and settings_problems expose both tables as ranges
 * that callers walk in order.
 */
#include "settings/setting_keys.h"

#include <iterator>

#include "platform/platform.h"

namespace {

// The readers of the rows: each takes its key's text into the run.
bool read_log_dir(const std::string& text, int, RunSettings& run) {
  run.log_dir = text;
  return true;
}

// A month left out is the month of the time filter's bound, when there is one;
// the time filters are checked before the months.
bool read_start(const std::string& text, int, RunSettings& run) {
  SearchSettings& s = run.search;
  // This works because since is read first: kProblems lists invalid_since_time before
  // invalid_start_time, and read_setting has already copied the since text into s.since. Example:
  // since "2024-03-05" with start_time empty gives start 2024_03. When both are empty, parse_month
  // gets "" and reads no numbers, so the start is rejected.
  if (text.empty() && !s.since.empty()) {
    s.start = {key_year(s.since_key), key_month(s.since_key)};
    return true;
  }
  return parse_month(text.c_str(), s.start);
}

bool read_end(const std::string& text, int, RunSettings& run) {
  SearchSettings& s = run.search;
  // This mirrors read_start with until's month: until "2024-05-31 23:59" with end_time empty gives
  // end 2024_05.
  if (text.empty() && !s.until.empty()) {
    s.end = {key_year(s.until_key), key_month(s.until_key)};
    return true;
  }
  return parse_month(text.c_str(), s.end);
}

bool read_search(const std::string& text, int slot, RunSettings& run) {
  // slot is 0 based, so search1 lands in element 0; read_search_settings calls this once for each
  // slot from 0 to kSearchSlots - 1.
  run.search.search_strings[static_cast<std::size_t>(slot)] = text;
  return true;
}

bool read_multi_search(const std::string& text, int, RunSettings& run) {
  // Any text other than "and" in some letter case, including the empty one, selects any-one mode;
  // the row's default "and" makes all-mode the usual case.
  run.search.all_mode = is_all_mode(text);
  return true;
}

// The text is kept in since by the row.
bool read_since(const std::string& text, int, RunSettings& run) {
  TimeKey unused = 0;
  // Empty text leaves since_key at kEarliestTime, so no lower bound applies. Of the two keys that
  // parse_time_bound is handed, only the first is kept for since.
  return text.empty() || parse_time_bound(text, run.search.since_key, unused);
}

bool read_until(const std::string& text, int, RunSettings& run) {
  TimeKey unused = 0;
  // This mirrors read_since: only the second key is kept, in until_key, which stays kLatestTime
  // when the text is empty.
  return text.empty() || parse_time_bound(text, unused, run.search.until_key);
}

bool read_ignore_case(const std::string& text, int, RunSettings& run) {
  return parse_yes_no(text, run.search.ignore_case);
}

bool read_format(const std::string& text, int, RunSettings& run) { return parse_output_format(text, run.format); }

bool read_context(const std::string& text, int, RunSettings& run) {
  // This is set from the text alone, before parsing: an explicit "0" still counts as given, while
  // the empty text parses to 0 with context_given false.
  run.search.context_given = !text.empty();
  return parse_context(text, run.search.context);
}

// An empty progress value is the default one.
bool read_progress(const std::string& text, int, RunSettings& run) {
  // parse_yes_no reads the empty text as no, so it is replaced by "yes" here; progress then stays
  // on unless "no" is written.
  return parse_yes_no(text.empty() ? std::string("yes") : text, run.progress);
}

bool read_color(const std::string& text, int, RunSettings& run) { return parse_color_mode(text, run.color); }

bool read_utc_offset(const std::string& text, int, RunSettings& run) { return parse_utc_offset(text, run.utc_offset); }

const char* yes_no(bool value) { return value ? "yes" : "no"; }

// The manifest's texts of the rows.
std::string show_settings_file(const ShownRun& shown, int) { return shown.settings_file; }
// Every folder searched, each made by made, separated by the ";" that
// separates them in log_dir.
std::string show_folders(const ShownRun& shown, std::string (*made)(const std::string&)) {
  // Example: log_dir "A" with more_log_dirs {"B", "C"} gives "A;B;C". Each folder goes through
  // made on its own, so the absolute row resolves every folder separately.
  std::string text = made(shown.log_dir);
  if (shown.more_log_dirs == nullptr) return text;
  for (const std::string& folder : *shown.more_log_dirs) text += kLogDirSeparator + made(folder);
  return text;
}
// An identity function, so that show_log_dir can share show_folders with show_log_dir_absolute
// through the same function-pointer shape.
std::string as_given(const std::string& folder) { return folder; }
std::string show_log_dir(const ShownRun& shown, int) { return show_folders(shown, as_given); }
std::string show_log_dir_absolute(const ShownRun& shown, int) { return show_folders(shown, platform_absolute_path); }
std::string show_output(const ShownRun& shown, int) { return shown.output; }
// This shows the resolved month, so a start_time left empty appears as the month taken from since.
std::string show_start(const ShownRun& shown, int) { return format_month(shown.run.search.start); }
std::string show_end(const ShownRun& shown, int) { return format_month(shown.run.search.end); }
std::string show_search(const ShownRun& shown, int slot) {
  return shown.run.search.search_strings[static_cast<std::size_t>(slot)];
}
// This shows the meaning, not the text read: "AND" shows as "and", and an empty or any other value
// shows as "or".
std::string show_multi_search(const ShownRun& shown, int) { return shown.run.search.all_mode ? "and" : "or"; }
std::string show_ignore_case(const ShownRun& shown, int) { return yes_no(shown.run.search.ignore_case); }
std::string show_format(const ShownRun& shown, int) { return output_format_name(shown.run.format); }
std::string show_context(const ShownRun& shown, int) { return std::to_string(shown.run.search.context); }
std::string show_progress(const ShownRun& shown, int) { return yes_no(shown.run.progress); }
std::string show_color(const ShownRun& shown, int) { return color_mode_name(shown.run.color); }
// This is the form parse_utc_offset stored, such as "+05:30" for "+0530", or empty.
std::string show_utc_offset(const ShownRun& shown, int) { return shown.run.utc_offset; }

using P = SettingsProblem;
using K = OptionKind;
constexpr std::size_t kText = kTextCapacity;
// A query keeps more than a string: an auditor's expression can be long.
constexpr std::size_t kQueryCapacity = 4096;
// An options entry whose null name marks the entry unused. Rows with one option fill their second
// entry with it, and rows with no option fill both.
constexpr SettingOption kNoOption = {nullptr, K::value, nullptr};

// In the order of the usage; the manifest shows the settings in this order.
// Each row: name, in_file, slots, default, capacity, makes_task, problem;
// parse, shown, text, announced, filters_records; options, path; usage.
// clang-format off
const SettingRow kRows[] = {
    {nullptr, false, 1, "", kText, false, P::none,
     nullptr, nullptr, nullptr, nullptr, false,
     {{"--help", K::help, nullptr}, kNoOption}, RunPath::none,
     "Usage: logsift [OPTION]...  (--help: this text)  Prints the matching records of\n"
     "the month logs (mcu_event_log_YYYY_MM.txt), messages decoded. An option's key\n"
     "in search.ini ([Config]) is in (); the command line wins. --name[=]VALUE.\n"},
    {"log_dir", true, 1, "", kText, false, P::none,
     read_log_dir, show_log_dir, nullptr, nullptr, false,
     {{"--dir", K::path, nullptr}, kNoOption}, RunPath::dir,
     "  --dir DIR         folder of logs, one each (log_dir: A;B; default: program's)\n"},
    {"log_dir_absolute", false, 1, "", kText, false, P::none,
     nullptr, show_log_dir_absolute, nullptr, nullptr, false,
     {kNoOption, kNoOption}, RunPath::none,
     nullptr},
    {"settings_file", false, 1, "", kText, false, P::none,
     nullptr, show_settings_file, nullptr, nullptr, false,
     {{"--config", K::path, nullptr}, kNoOption}, RunPath::config,
     "  --config FILE     the settings (default: search.ini beside the program)\n"},
    {"start_time", true, 1, "", kText, false, P::invalid_start_time,
     read_start, show_start, nullptr, nullptr, false,
     {{"--start", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --start YYYY_MM, --end YYYY_MM  the months (start_time, end_time; default:\n"
     "                    the months of --since and --until)\n"},
    {"end_time", true, 1, "", kText, false, P::invalid_end_time,
     read_end, show_end, nullptr, nullptr, false,
     {{"--end", K::value, nullptr}, kNoOption}, RunPath::none,
     nullptr},
    {"search", true, kSearchSlots, "", kText, true, P::none,
     read_search, show_search, nullptr, nullptr, false,
     {{"--search", K::slots, nullptr}, kNoOption}, RunPath::none,
     "  --search TEXT     a string the message holds; up to 9 (search1 to search9)\n"},
    {"multi_search", true, 1, "and", kText, false, P::none,
     read_multi_search, show_multi_search, nullptr, nullptr, false,
     {{"--all", K::flag, "and"}, {"--any", K::flag, "or"}}, RunPath::none,
     "  --all, --any      every string must occur, or any one (multi_search)\n"},
    {"query", true, 1, "", kQueryCapacity, true, P::none,
     nullptr, nullptr, &SearchSettings::query, ",query: %s", false,
     {{"--query", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --query EXPR      words, \"a phrase\", stem*, AND OR NOT (), NEAR/n (query)\n"},
    {"terms_file", true, 1, "", kText, true, P::none,
     nullptr, nullptr, &SearchSettings::terms_file, ",terms: %s", false,
     {{"--terms", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --terms FILE      a lexicon: a query a line (terms_file); --hits FILE: counts\n"},
    {"search_id", true, 1, "", kIdCapacity, true, P::none,
     nullptr, nullptr, &SearchSettings::search_id, nullptr, false,
     {{"--id", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --id ID           the record mentions the id (search_id)\n"},
    {"from_id", true, 1, "", kText, true, P::none,
     nullptr, nullptr, &SearchSettings::from_id, ", from id %s", true,
     {{"--from-id", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --from-id ID, --to-id ID, --conf-id ID  that field is ID (from_id, ...)\n"},
    {"to_id", true, 1, "", kText, true, P::none,
     nullptr, nullptr, &SearchSettings::to_id, ", to id %s", true,
     {{"--to-id", K::value, nullptr}, kNoOption}, RunPath::none,
     nullptr},
    {"conf_id", true, 1, "", kText, true, P::none,
     nullptr, nullptr, &SearchSettings::conf_id, ", conf id %s", true,
     {{"--conf-id", K::value, nullptr}, kNoOption}, RunPath::none,
     nullptr},
    {"room", true, 1, "", kText, true, P::none,
     nullptr, nullptr, &SearchSettings::room, ", room '%s'", true,
     {{"--room", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --room TEXT       the conference name holds TEXT (room)\n"},
    {"since", true, 1, "", kText, true, P::invalid_since_time,
     read_since, nullptr, &SearchSettings::since, ", since %s", true,
     {{"--since", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --since TIME, --until TIME  from, up to TIME, both included (since, until):\n"
     "                    YYYY-MM-DD (the whole day), YYYY-MM-DD HH:MM, or with :SS\n"},
    {"until", true, 1, "", kText, true, P::invalid_until_time,
     read_until, nullptr, &SearchSettings::until, ", until %s", true,
     {{"--until", K::value, nullptr}, kNoOption}, RunPath::none,
     nullptr},
    {"ignore_case", true, 1, "", kText, false, P::invalid_ignore_case,
     read_ignore_case, show_ignore_case, nullptr, nullptr, false,
     {{"--ignore-case", K::flag, "yes"}, kNoOption}, RunPath::none,
     "  --ignore-case     strings, query, room in any letter case (ignore_case=yes)\n"},
    {"format", true, 1, "", kText, false, P::invalid_format,
     read_format, show_format, nullptr, nullptr, false,
     {{"--format", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --format F        text, csv, jsonl, count, html (format); --utc-offset +HH:MM\n"},
    {"utc_offset", true, 1, "", kText, false, P::invalid_utc_offset,
     read_utc_offset, show_utc_offset, nullptr, nullptr, false,
     {{"--utc-offset", K::value, nullptr}, kNoOption}, RunPath::none,
     nullptr},
    {"context", true, 1, "", kText, false, P::invalid_context,
     read_context, show_context, nullptr, nullptr, false,
     {{"--context", K::value, nullptr}, kNoOption}, RunPath::none,
     "  --context N       also up to N records before and after each match from its\n"
     "                    conference (context; 0 to 1000)\n"},
    {"output", false, 1, "", kText, false, P::none,
     nullptr, show_output, nullptr, nullptr, false,
     {{"--output", K::path, nullptr}, kNoOption}, RunPath::output,
     "  --output FILE, --manifest FILE  the results, replaced only when all went\n"
     "                    well; a JSON record of the search: settings, logs, SHA-256s\n"},
    {nullptr, false, 1, "", kText, false, P::none,
     nullptr, nullptr, nullptr, nullptr, false,
     {{"--manifest", K::path, nullptr}, kNoOption}, RunPath::manifest,
     nullptr},
    {nullptr, false, 1, "", kText, false, P::none,
     nullptr, nullptr, nullptr, nullptr, false,
     {{"--hits", K::path, nullptr}, kNoOption}, RunPath::hits,
     nullptr},
    {"progress", true, 1, "yes", kText, false, P::invalid_progress,
     read_progress, show_progress, nullptr, nullptr, false,
     {{"--no-progress", K::flag, "no"}, kNoOption}, RunPath::none,
     "  --no-progress     no progress line (progress=no); --color auto|always|never\n"},
    {"color", true, 1, "", kText, false, P::invalid_color,
     read_color, show_color, nullptr, nullptr, false,
     {{"--color", K::value, nullptr}, kNoOption}, RunPath::none,
     nullptr},
};
// clang-format on

const ProblemMessage kProblems[] = {
    {P::invalid_since_time, "invalid since time: %s\n"},
    {P::invalid_until_time, "invalid until time: %s\n"},
    {P::invalid_start_time, "invalid start time: %s\n"},
    {P::invalid_end_time, "invalid end time: %s\n"},
    {P::invalid_format, "invalid format: %s\n"},
    {P::invalid_ignore_case, "invalid ignore_case: %s\n"},
    {P::invalid_context, "invalid context: %s\n"},
    {P::invalid_progress, "invalid progress: %s\n"},
    {P::invalid_color, "invalid color: %s\n"},
    {P::invalid_utc_offset, "invalid utc_offset: %s (give +HH:MM or -HH:MM, from -12:00 to +14:00)\n"},
    {P::mixed_ways,
     "--query, --terms and --search (search1 to search9) can not be combined: say what to find one way\n"},
    {P::nothing_to_search, "no id or string specified\n"},
};

}  // namespace

// Every caller walks the rows in this order, so it fixes the order of the manifest, of the usage
// and of the announcement's pieces (query, terms, the ids, room, since, until). Rows with a
// nullptr name, such as the help, --manifest and --hits rows, only carry options and usage, and
// read_search_settings skips them because they are not in_file.
TableView<SettingRow> setting_rows() { return {std::begin(kRows), std::end(kRows)}; }

// kProblems sets the order in which read_search_settings reads the rows that can reject text.
// since and until come first, so start_time and end_time can fall back on their months. mixed_ways
// and nothing_to_search belong to no row and are checked only after every row is read.
TableView<ProblemMessage> settings_problems() { return {std::begin(kProblems), std::end(kProblems)}; }

// A linear scan of kProblems; none has no entry, so it gets the empty string.
const char* settings_message(SettingsProblem problem) {
  for (const ProblemMessage& p : kProblems) {
    if (p.problem == problem) return p.message;
  }
  return "";
}

bool read_setting(const SettingRow& row, const std::string& text, int slot, RunSettings& run) {
  // The raw text is stored before the reader runs, and it stays stored even when the reader
  // rejects it, so a reader can rely on its own row's text and on the text of rows read earlier.
  if (row.text != nullptr) run.search.*row.text = text;
  // A row with no reader accepts every text.
  return row.parse == nullptr || row.parse(text, slot, run);
}

std::string shown_setting(const SettingRow& row, const ShownRun& shown, int slot) {
  // A row without a shower shows the raw text of its SearchSettings member, so since and until
  // appear as written rather than as keys.
  return row.shown != nullptr ? row.shown(shown, slot) : shown.run.search.*row.text;
}

std::string setting_name(const SettingRow& row, int slot) {
  // Only rows with several slots get a number, one based: slot 0 of search is "search1" and slot 8
  // is "search9". Every other row's name is used as it is.
  return row.slots > 1 ? row.name + std::to_string(slot + 1) : row.name;
}
