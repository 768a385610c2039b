/*
 * Reads and checks a run's settings through the settings table, builds the announcement line, and
 * provides the word and number parsers that the table's readers call. read_search_settings first
 * reads the rows that can reject text, in the order of the problem list, and stops at the first
 * rejection. It then reads the remaining file keys and checks that at most one way of saying what
 * to find is used and that something is searched for. format_announcement and
 * SearchSettings::filters_records walk the same table, so their results follow its row order.
 */
#include "settings/settings.h"

#include <cstdio>
#include <utility>

#include "settings/setting_keys.h"

namespace {

const char kSection[] = "Config";

const char kMonth[] = "%04d_%02d";
const char kAnnounceRange[] = "Search instant message between %04d_%02d and %04d_%02d";
const char kAnnounceId[] = " for id %s";
const char kAnnounceTarget[] = ",target: '%s'";
const char kAnnounceAnd[] = " and '%s'";
const char kAnnounceOr[] = " or '%s'";
const char kAnnounceAnyCase[] = ", in any letter case";

// printf-style formatting into a string; the pieces here hold at most a few
// hundred characters, so one buffer sized by a first pass is enough.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // The first pass, with a null buffer, only counts characters. The buffer gets one more for the
  // terminator that snprintf writes, and resize then drops it.
  int size = std::snprintf(nullptr, 0, pattern, args...);
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(&out[0], out.size(), pattern, args...);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

// True when text equals word (lower case) in any ASCII letter case.
bool equals_in_any_case(const std::string& text, const char* word) {
  std::size_t i = 0;
  // Only text is folded to lower case, so word must already be lower case. Example: "AnD" matches
  // "and", "andx" fails the final length check, and "an" fails when text runs out.
  for (; word[i] != '\0'; ++i) {
    if (i == text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return i == text.size();
}

// The row that can reject a text with problem; nullptr for none.
const SettingRow* row_of(SettingsProblem problem) {
  for (const SettingRow& row : setting_rows()) {
    // mixed_ways and nothing_to_search match no row, so they give nullptr.
    if (row.problem == problem) return &row;
  }
  return nullptr;
}

}  // namespace

bool SearchSettings::filters_records() const {
  for (const SettingRow& row : setting_rows()) {
    // Every row marked filters_records has a text member: from_id, to_id, conf_id, room, since and
    // until.
    if (row.filters_records && !(this->*row.text).empty()) return true;
  }
  return false;
}

bool is_all_mode(const std::string& multi_search) { return equals_in_any_case(multi_search, "and"); }

std::string format_month(const Month& month) { return format(kMonth, month.year, month.month); }

bool parse_month(const char* text, Month& month) {
  int y = 0;
  int m = 0;
  if (std::sscanf(text, "%04d_%02d", &y, &m) != 2) return false;
  if (y < 1999 || y > 50000 || m < 1 || m > 12) return false;
  month = {y, m};
  return true;
}

namespace {

// A value of a setting that takes one of a few words.
template <class Value>
struct Named {
  const char* name;
  Value value;
};

// parse_named gives the first entry for the empty text, so text stays first here and auto stays
// first among the colour modes.
const Named<OutputFormat> kFormats[] = {{"text", OutputFormat::text},
                                        {"csv", OutputFormat::csv},
                                        {"jsonl", OutputFormat::jsonl},
                                        {"count", OutputFormat::count},
                                        {"html", OutputFormat::html}};

const Named<ColorMode> kColorModes[] = {
    {"auto", ColorMode::automatic}, {"always", ColorMode::always}, {"never", ColorMode::never}};

// The value of the word text in any ASCII case; the table's first for the
// empty text. False for any other word.
template <class Value, std::size_t N>
bool parse_named(const Named<Value> (&table)[N], const std::string& text, Value& value) {
  if (text.empty()) {
    value = table[0].value;
    return true;
  }
  for (const Named<Value>& row : table) {
    if (equals_in_any_case(text, row.name)) {
      value = row.value;
      return true;
    }
  }
  return false;
}

template <class Value, std::size_t N>
const char* name_of(const Named<Value> (&table)[N], Value value) {
  for (const Named<Value>& row : table) {
    if (row.value == value) return row.name;
  }
  return "";
}

}  // namespace

bool parse_output_format(const std::string& text, OutputFormat& format) { return parse_named(kFormats, text, format); }

const char* output_format_name(OutputFormat format) { return name_of(kFormats, format); }

bool parse_yes_no(const std::string& text, bool& value) {
  // The empty text means no, so read_progress has to substitute "yes" to keep its default on.
  if (text.empty() || equals_in_any_case(text, "no")) {
    value = false;
    return true;
  }
  if (equals_in_any_case(text, "yes")) {
    value = true;
    return true;
  }
  return false;
}

bool parse_color_mode(const std::string& text, ColorMode& mode) { return parse_named(kColorModes, text, mode); }

const char* color_mode_name(ColorMode mode) { return name_of(kColorModes, mode); }

bool parse_utc_offset(const std::string& text, std::string& offset) {
  if (text.empty()) {
    offset.clear();
    return true;
  }
  if (text == "Z" || text == "z") {
    offset = "+00:00";
    return true;
  }
  auto digit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  // Reading text[0] is possible because the empty text returned above, and digit checks bounds for
  // the rest. Hours must have two digits, so "+9" is rejected.
  if ((text[0] != '+' && text[0] != '-') || !digit(1) || !digit(2)) return false;
  std::size_t at = 3;
  int minutes = 0;
  if (at < text.size()) {
    if (text[at] == ':') ++at;
    // Example: "+0530" reads minutes "30" at index 3, and "+05:30" skips the colon first. "+05:3"
    // and "+05:300" fail the length check.
    if (!digit(at) || !digit(at + 1) || at + 2 != text.size()) return false;
    minutes = (text[at] - '0') * 10 + (text[at + 1] - '0');
  }
  const int hours = (text[1] - '0') * 10 + (text[2] - '0');
  const int total = hours * 60 + minutes;
  // The total caps the hours: "+14:00" gives 840 and passes, "+14:30" gives 870 and fails, and
  // "-12:01" fails the 720 bound.
  if (minutes > 59 || (text[0] == '+' ? total > 14 * 60 : total > 12 * 60)) return false;
  // A zero offset is always written with "+", so "-00:00" becomes "+00:00".
  offset = format("%c%02d:%02d", total == 0 ? '+' : text[0], hours, minutes);
  return true;
}

bool parse_context(const std::string& text, int& context) {
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    // The check runs after each digit, so n never goes past 10009. "1001" fails, "0012" gives 12,
    // and the empty text gives 0.
    if (n > kMostContext) return false;
  }
  context = n;
  return true;
}

SettingsReading read_search_settings(const SettingsFile& file, const SettingOverrides& overrides) {
  SettingsReading r;
  // A command-line value for the key wins; otherwise the file is asked, with the row's default and
  // capacity.
  auto text_of = [&](const SettingRow& row, int slot) {
    const std::string key = setting_name(row, slot);
    const auto given = overrides.find(key);
    if (given != overrides.end()) return given->second;
    return file.value(kSection, key.c_str(), row.default_value, row.capacity);
  };
  // The rows that can reject a text, in the order the user is told.
  for (const ProblemMessage& p : settings_problems()) {
    const SettingRow* row = row_of(p.problem);
    if (row == nullptr) continue;
    std::string text = text_of(*row, 0);
    // The first rejected text ends the reading. r.text keeps it for the message's %s, and the
    // settings are left partly filled.
    if (!read_setting(*row, text, 0, r.settings)) {
      r.problem = p.problem;
      r.text = std::move(text);
      return r;
    }
  }
  bool task = false;
  for (const SettingRow& row : setting_rows()) {
    if (!row.in_file) continue;
    // This is computed before the problem check, so since and until, read in the first loop, still
    // count as tasks. Only slot 0 counts, so search2 alone is no task.
    task = task || (row.makes_task && !text_of(row, 0).empty());
    if (row.problem != SettingsProblem::none) continue;
    for (int slot = 0; slot < row.slots; ++slot) read_setting(row, text_of(row, slot), slot, r.settings);
  }
  // One way of saying what to find.
  const SearchSettings& s = r.settings.search;
  // Each bool adds 0 or 1, so search1 with a query gives 2 and mixed_ways, while r.text stays
  // empty.
  const int ways = !s.search_strings[0].empty() + !s.query.empty() + !s.terms_file.empty();
  if (ways > 1) {
    r.problem = SettingsProblem::mixed_ways;
    return r;
  }
  // mixed_ways wins over nothing_to_search, which applies only when no makes_task row had a first
  // value that was not empty.
  if (!task) r.problem = SettingsProblem::nothing_to_search;
  return r;
}

std::string format_announcement(const SearchSettings& settings) {
  std::string line =
      format(kAnnounceRange, settings.start.year, settings.start.month, settings.end.year, settings.end.month);
  if (!settings.search_id.empty()) line += format(kAnnounceId, settings.search_id.c_str());
  if (!settings.search_strings[0].empty()) line += format(kAnnounceTarget, settings.search_strings[0].c_str());
  const char* joiner = settings.all_mode ? kAnnounceAnd : kAnnounceOr;
  // Every non-empty slot after the first is joined, even one after an empty slot. With all_mode,
  // search1 "a" and search2 "b" give ",target: 'a' and 'b'".
  for (int slot = 1; slot < kSearchSlots; ++slot) {
    const std::string& text = settings.search_strings[static_cast<std::size_t>(slot)];
    if (!text.empty()) line += format(joiner, text.c_str());
  }
  for (const SettingRow& row : setting_rows()) {
    // The table sets the order of these pieces. search_id has no announced format because
    // kAnnounceId already covers it.
    if (row.announced == nullptr || (settings.*row.text).empty()) continue;
    line += format(row.announced, (settings.*row.text).c_str());
  }
  if (settings.ignore_case) line += kAnnounceAnyCase;
  line += '\n';
  return line;
}
