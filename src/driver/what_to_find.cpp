/*
 * Checks what a run will look for before any log is read. The query is compiled only to report its
 * error. A terms file is read whole, up to kMostLexiconBytes, and parsed into a shared lexicon.
 * Each failure is told through report and turns into false.
 */
#include "driver/what_to_find.h"

#include <variant>

#include "driver/driver.h"
#include "driver/logs_folder.h"
#include "platform/platform.h"

namespace {

const char kInvalidQuery[] = "invalid query: %s: %s, at character %zu\n";
const char kInvalidTerm[] = "invalid term on line %zu of %s: %s\n";
const char kInvalidTermAt[] = "invalid term on line %zu of %s: %s, at character %zu\n";
const char kNoSuchFile[] = "no such file";
const char kTooLarge[] = "larger than a lexicon can be";

// A lexicon of 10,000 long lines is far below this.
constexpr std::size_t kMostLexiconBytes = std::size_t{64} << 20;

// The bytes of the file at path; false after telling the user why not.
bool read_file(const std::string& path, std::string& bytes) {
  PlatformFile file{};
  std::string reason;
  switch (platform_open_for_reading(path, file, reason)) {
    case OpenStatus::missing: report_cannot_read(path, kNoSuchFile); return false;
    case OpenStatus::failed: report_cannot_read(path, reason); return false;
    case OpenStatus::opened: break;
  }
  char block[65536];
  bool ok = true;
  for (;;) {
    const std::ptrdiff_t n = platform_read(file, block, sizeof block, reason);
    if (n == 0) break;
    // The cap is tested before appending, so bytes never exceeds 64 MiB: a file of exactly 64 MiB
    // is read, and one byte more fails.
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMostLexiconBytes) {
      report_cannot_read(path, n < 0 ? reason : kTooLarge);
      ok = false;
      break;
    }
    bytes.append(block, static_cast<std::size_t>(n));
  }
  // Reached after a read error or the cap as well, so an opened file is always closed.
  platform_close(file);
  return ok;
}

}  // namespace

bool check_what_to_find(const SearchSettings& settings, bool terms_file_from_command_line,
                        const std::string& settings_path, std::shared_ptr<const Lexicon>& lexicon) {
  if (!settings.query.empty()) {
    const auto compiled = compile_query_expression(settings.query, settings.ignore_case);
    if (const QueryError* error = std::get_if<QueryError>(&compiled)) {
      report(kInvalidQuery, settings.query.c_str(), error->reason.c_str(), error->position);
      return false;
    }
  }
  if (settings.terms_file.empty()) return true;
  // A command-line path stays as given, so a relative one is taken from the working directory.
  const std::string path =
      terms_file_from_command_line ? settings.terms_file : path_from_settings(settings_path, settings.terms_file);
  std::string bytes;
  if (!read_file(path, bytes)) return false;
  auto parsed = parse_lexicon(bytes, settings.ignore_case);
  if (const LexiconError* error = std::get_if<LexiconError>(&parsed)) {
    // Position 0 gets the message without a character number.
    if (error->position == 0) {
      report(kInvalidTerm, error->line, path.c_str(), error->reason.c_str());
    } else {
      report(kInvalidTermAt, error->line, path.c_str(), error->reason.c_str(), error->position);
    }
    return false;
  }
  // lexicon changes only here, so on a false return it keeps whatever it held.
  lexicon = std::make_shared<const Lexicon>(std::get<Lexicon>(std::move(parsed)));
  return true;
}
