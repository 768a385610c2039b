// What a search records of each month log for its manifest: the bytes it
// searched and their SHA-256, its record lines and matches, and why a log
// could not be read; a log that grows while it is searched is recorded as it
// was when it was opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "output/result_writer.h"
#include "platform/sha256.h"
#include "search/memory_source.h"
#include "search/month_log.h"
#include "search/month_scan.h"
#include "search/threaded_hash.h"
#include "support/records.h"

namespace {

namespace fs = std::filesystem;

void ignore(const std::string&, const std::string&) {}

std::string sha256_of(const std::string& bytes) {
  Sha256 hash;
  hash.update(bytes.data(), bytes.size());
  return hash.hex_digest();
}

// Appends to each log as soon as the search has opened it.
struct Appender final : ScanProgress {
  fs::path folder;
  std::string more;
  void log_started(const std::string& file_name) override {
    std::ofstream(folder / file_name, std::ios::binary | std::ios::app) << more;
  }
  void advanced(std::uint64_t, std::uint64_t) override {}
  void before_output() override {}
};

TEST(Audit, EachLogAsItWasSearched) {
  const fs::path folder = fs::temp_directory_path() / ("logsift-audit-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  const std::string first =
      "not a record\n" + record("hit one") + "\n" + record("miss") + "\n" + record("hit two") + "\n";
  std::ofstream(folder / "mcu_event_log_2007_01.txt", std::ios::binary) << first;
  fs::create_directories(folder / "mcu_event_log_2007_03.txt");  // a folder cannot be read as a log
  const std::string grown = record("hit three") + "\n" + record("hit four") + "\n";

  SearchSettings settings;
  settings.search_strings[0] = "hit";
  settings.start = {2007, 1};
  settings.end = {2007, 3};
  std::FILE* results = std::tmpfile();
  ASSERT_NE(results, nullptr);
  const std::unique_ptr<ResultWriter> writer = make_result_writer(OutputFormat::text, {results});
  std::vector<LogResult> audit;
  Appender appender;
  appender.folder = folder;
  appender.more = grown;
  ScanTask task{folder.string(), settings, {writer.get(), &ignore}};
  task.output.audit = &audit;
  task.output.progress = &appender;
  EXPECT_TRUE(scan_event_logs(task));
  std::fclose(results);

  ASSERT_EQ(audit.size(), 3u);
  EXPECT_EQ(audit[0].name, "mcu_event_log_2007_01.txt");
  EXPECT_TRUE(audit[0].exists);
  EXPECT_EQ(audit[0].bytes, first.size()) << "only what was there at the open";
  EXPECT_EQ(audit[0].sha256, sha256_of(first));
  EXPECT_EQ(audit[0].records, 3u);
  EXPECT_EQ(audit[0].matches, 2u);
  EXPECT_EQ(audit[0].cannot_read, "");
  EXPECT_EQ(audit[1].name, "mcu_event_log_2007_02.txt");
  EXPECT_FALSE(audit[1].exists);
  EXPECT_EQ(audit[2].name, "mcu_event_log_2007_03.txt");
  EXPECT_TRUE(audit[2].exists);
  EXPECT_NE(audit[2].cannot_read, "");
  EXPECT_EQ(audit[2].bytes, 0u);
  EXPECT_EQ(audit[2].sha256, sha256_of(""));
  fs::remove_all(folder);
}

// A log of size bytes, of record lines (from id 1042 or 77) and other lines
// in turn, the last line padded so that the size comes out exact.
struct SizedLog {
  std::string bytes;
  std::uint64_t records = 0;
  std::uint64_t hits = 0;
  std::uint64_t hits_of_1042 = 0;  // of those, from id 1042
};

SizedLog sized_log(std::size_t size) {
  SizedLog log;
  for (std::uint64_t k = 0;; ++k) {
    const std::string line =
        k % 2 ? "2007-01-08 09:02:13 conf_log,conf id,7,started\r\n"
              : record(k % 10 == 0 ? "hit " + std::to_string(k) : "miss", k % 4 ? "77" : "1042") + "\r\n";
    if (log.bytes.size() + line.size() + 3 > size) break;
    log.bytes += line;
    if (k % 2 == 0) ++log.records;
    if (k % 10 == 0) ++log.hits;
    if (k % 20 == 0) ++log.hits_of_1042;
  }
  if (log.bytes.size() < size) log.bytes += "x" + std::string(size - log.bytes.size() - 1, 'y');
  return log;
}

// Several months in one run, each of another size against the reader's blocks
// and the hash's ring: each month's value is of its own bytes.
TEST(Audit, MonthsOfEverySize) {
  const std::size_t kBlock = std::size_t{1} << 18;  // what LineReader reads at a time
  const std::size_t kRing = ThreadedHash::kRingBytes;
  const std::size_t sizes[] = {0, kBlock, 5 * kBlock + 17, kRing, 3 * kRing + 999, 1};
  const fs::path folder = fs::temp_directory_path() / ("logsift-audit-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  std::vector<SizedLog> logs;
  for (std::size_t m = 0; m < std::size(sizes); ++m) {
    logs.push_back(sized_log(sizes[m]));
    std::ofstream(folder / ("mcu_event_log_2007_0" + std::to_string(m + 1) + ".txt"), std::ios::binary)
        << logs.back().bytes;
  }
  // The records are counted by the search's own pass where it hands over
  // every record (every line visited, no id), by a pass of their own where
  // it skips lines (search first, an id), and with --context by the search.
  const struct {
    const char* what;
    ScanPath path;
    const char* id;
    int context;
  } ways[] = {
      {"every line", ScanPath::every_line, "", 0},
      {"search first", ScanPath::search_first, "", 0},
      {"every line, an id", ScanPath::every_line, "1042", 0},
      {"context", ScanPath::fastest, "", 1},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    SearchSettings settings;
    settings.search_strings[0] = "hit";
    settings.search_id = way.id;
    settings.context = way.context;
    settings.start = {2007, 1};
    settings.end = {2007, static_cast<int>(std::size(sizes))};
    std::FILE* results = std::tmpfile();
    ASSERT_NE(results, nullptr);
    const std::unique_ptr<ResultWriter> writer = make_result_writer(OutputFormat::count, {results});
    std::vector<LogResult> audit;
    ScanTask task{folder.string(), settings, {writer.get(), &ignore}};
    task.output.audit = &audit;
    task.path = way.path;
    EXPECT_TRUE(scan_event_logs(task));
    std::fclose(results);

    ASSERT_EQ(audit.size(), std::size(sizes));
    for (std::size_t m = 0; m < std::size(sizes); ++m) {
      SCOPED_TRACE(sizes[m]);
      EXPECT_EQ(audit[m].bytes, sizes[m]);
      EXPECT_EQ(audit[m].sha256, sha256_of(logs[m].bytes));
      EXPECT_EQ(audit[m].records, logs[m].records);
      EXPECT_EQ(audit[m].matches, *way.id ? logs[m].hits_of_1042 : logs[m].hits);
      EXPECT_EQ(audit[m].cannot_read, "");
    }
  }
  fs::remove_all(folder);
}

// A log that grows, or cannot be read on, after the search has read part of
// it (past the hash's ring): its value is of the bytes read.
TEST(Audit, ALogThatChangesWhileSearched) {
  const std::size_t kRing = ThreadedHash::kRingBytes;
  const SizedLog log = sized_log(3 * kRing + 100);
  const std::string more = record("hit more") + "\r\n";
  const struct {
    const char* what;
    std::size_t grow_at;  // SIZE_MAX: never
    std::size_t fail_at;
    std::size_t hashed;  // the bytes of the log that are read
    const char* cannot_read;
  } cases[] = {
      {"grows after two rings", 2 * kRing, SIZE_MAX, log.bytes.size(), ""},
      {"grows once read whole", log.bytes.size(), SIZE_MAX, log.bytes.size(), ""},
      {"fails after two rings", SIZE_MAX, 2 * kRing + 5, 2 * kRing + 5, "disk gone"},
      {"fails at once", SIZE_MAX, 0, 0, "disk gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySource source(log.bytes);
    if (c.grow_at != SIZE_MAX) source.grow_after(c.grow_at, more);
    if (c.fail_at != SIZE_MAX) source.fail_after(c.fail_at, "disk gone");
    SearchSettings settings;
    settings.search_strings[0] = "hit";
    std::FILE* results = std::tmpfile();
    ASSERT_NE(results, nullptr);
    const std::unique_ptr<ResultWriter> writer = make_result_writer(OutputFormat::count, {results});
    std::vector<LogResult> audit;
    ScanTask task{"", settings, {writer.get(), &ignore}};
    task.output.audit = &audit;
    EXPECT_TRUE(scan_one_source(task, source, "mcu_event_log_2007_01.txt"));
    std::fclose(results);
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].bytes, c.hashed);
    EXPECT_EQ(audit[0].sha256, sha256_of(log.bytes.substr(0, c.hashed)));
    EXPECT_EQ(audit[0].cannot_read, c.cannot_read);
    if (c.fail_at == SIZE_MAX) {
      EXPECT_EQ(audit[0].records, log.records);
    }
  }
}

}  // namespace
