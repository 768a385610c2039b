#include "driver/driver.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "driver/command_line.h"
#include "driver/logs_folder.h"
#include "driver/manifest_record.h"
#include "driver/version.h"
#include "driver/what_to_find.h"
#include "output/hit_report.h"
#include "output/manifest.h"
#include "output/progress.h"
#include "output/replacing_file.h"
#include "output/result_writer.h"
#include "platform/platform.h"
#include "search/month_log.h"
#include "search/month_scan.h"
#include "settings/setting_keys.h"
#include "settings/settings.h"

namespace {

const char kVersionOption[] = "--version";
const char kVersionLine[] = "logsift version %d.%d.%d%s(%s)\n";

const char kCannotRead[] = "can not read %s: %s\n";
const char kPassedOver[] = "passed over %s: %s is there too\n";
// The announcement's end when more than one folder is searched.
const char kInFolders[] = ", in ";
const char kFolderQuote[] = "'";
const char kFolderComma[] = ", ";
const char kFolderAnd[] = " and ";
const char kCannotWrite[] = "can not write to %s: %s\n";
const char kNoSettingsFile[] = "no settings file at %s\n";
const char kContextCut[] =
    "context cut: more than 256 MiB of records kept for --context; the earliest records of the quietest conferences "
    "were left out\n";

void report_context_cut() { report(kContextCut); }

void report_passed_over(const std::string& archive, const std::string& plain) {
  report(kPassedOver, archive.c_str(), plain.c_str());
}
const char kNoSuchFile[] = "no such file";

// False after telling the user what is wrong with the command line.
bool check_command_line(const CommandLine& line) {
  if (line.problem == CommandLineProblem::none) return true;
  report(command_line_message(line.problem), line.option.c_str(), kSearchSlots);
  return false;
}

// The settings, from the file and the command line; false after telling the
// user what is wrong with them.
bool read_settings(const std::string& path, const CommandLine& line, RunSettings& settings) {
  SettingsFile file;
  std::string reason;
  // A settings file that is there but cannot be read would otherwise look
  // empty, and the user would be told the start time is invalid.
  const OpenStatus opened = file.open(path, reason);
  if (opened == OpenStatus::failed) {
    report_cannot_read(path, reason);
    return false;
  }
  // A file the user named must be there; the one beside the program need not
  // be when the command line gives the whole task.
  if (opened == OpenStatus::missing && !line.config.empty()) {
    report_cannot_read(path, kNoSuchFile);
    return false;
  }
  SettingsReading reading = read_search_settings(file, line.overrides);
  if (reading.problem == SettingsProblem::none) {
    settings = std::move(reading.settings);
    return true;
  }
  report(settings_message(reading.problem), reading.text.c_str());
  // Without the file every key is missing; the path says where it was looked
  // for, when that is why no start month was given.
  if (reading.problem == SettingsProblem::invalid_start_time && opened == OpenStatus::missing && reading.text.empty()) {
    report(kNoSettingsFile, path.c_str());
  }
  return false;
}

// False after telling the user that the file cannot be made.
bool open_file(ReplacingFile& file, const std::string& path) {
  std::string reason;
  if (file.open(path, reason)) return true;
  report(kCannotWrite, path.c_str(), reason.c_str());
  return false;
}

// False after telling the user that the file could not be written.
bool close_file(ReplacingFile& file) {
  std::string reason;
  if (file.close(reason)) return true;
  report(kCannotWrite, file.path().c_str(), reason.c_str());
  return false;
}

// Where the results are written, and how.
TextStream results_stream(const ReplacingFile& results, OutputFormat format) {
  // Their line ends are their own: CR LF in csv, LF in jsonl and html, on every system.
  if (format == OutputFormat::csv || format == OutputFormat::jsonl || format == OutputFormat::html) {
    platform_binary_stream(results.file());
  }
  return {results.file(), results.is_stdout() && platform_stdout_is_terminal(),
          results.is_stdout() && platform_stdout_is_console()};
}

// The announcement's words for the folders searched: none for one, else
// ", in 'A', 'B' and 'C'".
std::string folders_announced(const std::vector<std::string>& folders) {
  if (folders.size() < 2) return "";
  std::string text = kInFolders;
  for (std::size_t k = 0; k < folders.size(); ++k) {
    if (k > 0) text += k + 1 == folders.size() ? kFolderAnd : kFolderComma;
    text += kFolderQuote + folders[k] + kFolderQuote;
  }
  return text;
}

// The announcement's line, with its newline, naming the folders when there
// are several.
std::string announcement_of(const RunSettings& settings, const std::vector<std::string>& folders) {
  std::string announcement = format_announcement(settings.search);
  announcement.insert(announcement.size() - 1, folders_announced(folders));
  return announcement;
}

// The announcement, with its newline: with the results in text, on standard
// error in the data formats, where it would spoil the data.
void announce(const RunSettings& settings, const std::string& announcement, const TextStream& stream) {
  if (settings.format != OutputFormat::text) {
    report("%s", announcement.c_str());
    return;
  }
  write_text_line(stream, std::string_view(announcement).substr(0, announcement.size() - 1));
}

// Whether the text results are coloured: asked always, or by default when
// they go to a terminal that takes colours, unless NO_COLOR is set (not empty)
// or TERM is "dumb". A Windows console is switched to take them for the run.
bool colors_results(const RunSettings& settings, const ReplacingFile& results) {
  if (settings.format != OutputFormat::text || settings.color == ColorMode::never) return false;
  // Asked always: also for a pipe or a file; a console that cannot take
  // them gets none.
  if (settings.color == ColorMode::always) return !results.is_stdout() || platform_stdout_takes_colors();
  if (!results.is_stdout() || !platform_stdout_is_terminal()) return false;
  const char* no_color = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  if ((no_color != nullptr && *no_color != '\0') || (term != nullptr && std::strcmp(term, "dumb") == 0)) return false;
  return platform_stdout_takes_colors();
}

// Shown to a person waiting at a terminal, and only there; null otherwise.
std::unique_ptr<ProgressLine> progress_line(const RunSettings& settings, const std::vector<std::string>& folders) {
  if (!settings.progress || !platform_stderr_is_terminal()) return nullptr;
  std::uint64_t total = 0;
  for (const std::string& folder : folders) total += log_bytes(folder, settings.search.start, settings.search.end);
  return std::make_unique<ProgressLine>(ProgressLine::Terminal{stderr, platform_stderr_is_console()}, total);
}

// The scan; false after telling the user that it ran out of memory. Whatever
// ran out, the run ends as documented, with its record.
bool scan(const ScanTask& task, ProgressLine* progress) {
  bool out_of_memory = false;
  try {
    scan_event_logs(task);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  if (progress != nullptr) progress->finish();
  if (out_of_memory) report(kOutOfMemory);
  return !out_of_memory;
}

// Whether what to find is said in the query language, whose manifest records
// what each term hit.
bool uses_query_language(const SearchSettings& search) { return !search.query.empty() || !search.terms_file.empty(); }

// Whether what each term hits is counted: for the hit report, and for the
// manifest of a query.
bool counts_terms(const CommandLine& line, const SearchSettings& search) {
  return !line.hits.empty() || (!line.manifest.empty() && uses_query_language(search));
}

// Writes text to path whole, its line ends as they are (the manifest, the hit
// report); false after telling the user it could not be.
bool write_file(const std::string& path, const std::string& text) {
  ReplacingFile file;
  if (!open_file(file, path)) return false;
  platform_binary_stream(file.file());
  std::fwrite(text.data(), 1, text.size(), file.file());
  return close_file(file);
}

}  // namespace

void report_cannot_read(const std::string& path, const std::string& reason) {
  report(kCannotRead, path.c_str(), reason.c_str());
}

bool locate_executable_directory(const char* argv0, std::string& directory) {
  if (!platform_executable_directory(argv0, directory)) return false;
  // A folder whose month logs' paths the system cannot open would look as if
  // it held no logs.
  return platform_path_units(directory) + kMonthLogNameLength <= platform_longest_path();
}

void report(const char* format, ...) {
  // A stream that has failed keeps its error for the end of the run, where it
  // is reported; flushing it again would only repeat the failed write.
  if (!std::ferror(stdout)) std::fflush(stdout);
  // What follows may set errno, and the failure of standard output is told
  // at the end with the reason it failed for.
  const int saved_errno = errno;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<std::size_t>(size) + 1 : 1, '\0');
  if (size > 0) std::vsnprintf(&text[0], text.size(), format, again);
  va_end(again);
  text.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  // A terminal (or console) is shown a message's control bytes, as it is a
  // result's, and a console is given its characters. Every message is a line.
  if (platform_stderr_is_terminal() && !text.empty() && text.back() == '\n') {
    text.pop_back();
    write_text_line({stderr, true, platform_stderr_is_console()}, text);
  } else {
    std::fputs(text.c_str(), stderr);
  }
  errno = saved_errno;
}

std::string version_line() {
  char line[256];
  std::snprintf(line, sizeof line, kVersionLine, kVersion.major, kVersion.minor, kVersion.patch,
                kVersion.release_suffix, kVersion.build_note);
  return line;
}

void print_version() { std::fputs(version_line().c_str(), stdout); }

int run_search(int argc, char** argv, const std::string& directory) {
  if (argc > 1 && std::strcmp(argv[1], kVersionOption) == 0) {
    print_version();
    return 0;
  }
  const CommandLine line = parse_command_line(platform_arguments(argc, argv));
  if (line.help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  const std::string settings_path =
      line.config.empty() ? platform_join_path(directory, kSettingsFileName) : line.config;
  RunSettings settings;
  std::shared_ptr<const Lexicon> lexicon;
  if (!check_command_line(line) || !read_settings(settings_path, line, settings) ||
      !check_what_to_find(settings.search, line.overrides.count("terms_file") != 0, settings_path, lexicon)) {
    return 1;
  }
  std::vector<std::string> dirs;
  if (!line.dir.empty()) dirs.push_back(line.dir);
  dirs.insert(dirs.end(), line.more_dirs.begin(), line.more_dirs.end());
  std::vector<std::string> folders;
  if (!logs_folders(dirs, settings.log_dir, settings_path, directory, folders)) return 1;
  const std::string& folder = folders.front();
  const std::vector<std::string> more_folders(folders.begin() + 1, folders.end());
  ReplacingFile results;
  if (!open_file(results, line.output)) return 1;
  const TextStream stream = results_stream(results, settings.format);
  const std::string announcement = announcement_of(settings, folders);
  announce(settings, announcement, stream);
  const bool html = settings.format == OutputFormat::html;
  const std::string started = line.manifest.empty() && !html ? "" : utc_now_iso8601();
  const ShownRun shown{settings, settings_path, folder, line.output, &more_folders};
  TermTally tally;
  const bool tallied = counts_terms(line, settings.search) || (html && lexicon != nullptr);
  std::vector<LogResult> months;
  ResultExtras extras;
  extras.announcement = announcement.substr(0, announcement.size() - 1);
  extras.utc_offset = settings.utc_offset;
  extras.color = colors_results(settings, results);
  extras.show_dir = !more_folders.empty();
  if (html) {
    extras.settings = manifest_settings(shown);
    extras.run_time = started;
    extras.version = version_line();
    extras.version.pop_back();
    if (lexicon != nullptr) extras.tally = &tally;
    if (!line.manifest.empty()) extras.logs = &months;
  }
  const std::unique_ptr<ResultWriter> writer =
      make_result_writer(settings.format, stream, settings.search.context_given, lexicon != nullptr, extras);
  ScanTask task{folder, settings.search, {writer.get(), &report_cannot_read}};
  task.more_directories = more_folders;
  task.lexicon = lexicon;
  task.output.context_cut = &report_context_cut;
  task.output.passed_over = &report_passed_over;
  task.output.tally = tallied ? &tally : nullptr;
  const std::unique_ptr<ProgressLine> progress = progress_line(settings, folders);
  task.output.progress = progress.get();
  if (!line.manifest.empty()) task.output.audit = &months;
  const bool scanned = scan(task, progress.get());
  int status = close_file(results) && scanned ? 0 : 1;
  // Standard output's failure is told at the end of the run; the manifest
  // records it already.
  if (results.is_stdout() && (std::fflush(stdout) != 0 || std::ferror(stdout))) status = 1;
  // The hit report and the manifest are written also after an error in the
  // results: they tell what was found.
  if (!line.hits.empty() && !write_file(line.hits, render_hit_report(tally))) status = 1;
  if (line.manifest.empty()) return status;
  Manifest manifest = manifest_of_run(started, shown, months, status);
  if (uses_query_language(settings.search)) manifest.terms = &tally;
  return write_file(line.manifest, render_manifest(manifest)) ? status : 1;
}
