/*
 * Runs the program's scan on one log inside the test process and returns what it printed, after
 * turning the reference search's settings and lexicon lines into the program's own. The ScanTask's
 * writer prints text into a file opened for both writing and reading. scan_in_process rewinds that
 * file after the scan and returns its whole contents. A file that cannot be opened, a refused
 * lexicon and an unreadable month each fail the test, and the first two return an empty string.
 */
#include "support/scan_in_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <variant>

#include "output/result_writer.h"

namespace {

// The task's callback for a month that cannot be read: it records a failure and lets the test run
// on.
void unreadable(const std::string& path, const std::string& reason) {
  ADD_FAILURE() << "cannot read " << path << ": " << reason;
}

}  // namespace

SearchSettings search_settings(const ReferenceSettings& reference) {
  SearchSettings settings;
  settings.all_mode = reference.all_mode;
  // Only as many entries as the reference holds are copied; the rest of search_strings stay as
  // SearchSettings made them.
  for (std::size_t k = 0; k < reference.search.size(); ++k) settings.search_strings[k] = reference.search[k];
  settings.search_id = reference.search_id;
  settings.query = reference.query;
  settings.ignore_case = reference.ignore_case;
  settings.from_id = reference.from_id;
  settings.to_id = reference.to_id;
  settings.conf_id = reference.conf_id;
  settings.room = reference.room;
  settings.context = static_cast<int>(reference.context);
  return settings;
}

std::shared_ptr<const Lexicon> search_lexicon(const ReferenceSettings& reference) {
  if (!reference.lexicon) return nullptr;
  std::string bytes;
  // Rejoins the lines into the text parse_lexicon reads, each ending in a newline.
  for (const std::string& line : *reference.lexicon) bytes += line + "\n";
  auto parsed = parse_lexicon(bytes, reference.ignore_case);
  if (const auto* error = std::get_if<LexiconError>(&parsed)) {
    ADD_FAILURE() << "the lexicon's line " << error->line << " is refused: " << error->reason << " at "
                  << error->position;
    return nullptr;
  }
  return std::make_shared<const Lexicon>(std::move(std::get<Lexicon>(parsed)));
}

std::string scan_in_process(ScanLoop loop, ScanPath path, const ReferenceSettings& settings,
                            const std::filesystem::path& log, const std::filesystem::path& results_path) {
  // "w+b" empties the file and allows reading it back after the scan has written it.
  std::FILE* results = std::fopen(results_path.string().c_str(), "w+b");
  if (results == nullptr) {
    ADD_FAILURE() << "cannot open " << results_path;
    return "";
  }
  const std::unique_ptr<ResultWriter> writer = make_result_writer(OutputFormat::text, {results});
  ScanTask task{"", search_settings(settings), {writer.get(), &unreadable}};
  task.lexicon = search_lexicon(settings);
  // A lexicon that was given but refused has already failed the test, so the scan is skipped.
  if (settings.lexicon && task.lexicon == nullptr) return "";
  task.loop = loop;
  task.path = path;
  EXPECT_TRUE(scan_one_log(task, log.string()));
  std::string printed;
  // Moves to the start and makes a read after the writes allowed.
  std::rewind(results);
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, results)) > 0;) printed.append(block, n);
  std::fclose(results);
  return printed;
}
