// Months stored compressed (mcu_event_log_YYYY_MM.txt.gz), end to end: each
// case a folder whose January is archived in some shape, and a plain
// February after it, which is searched whatever became of January.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "search/month_scan.h"
#include "search/sink/scan_progress.h"
#include "support/fixture.h"
#include "support/gzip.h"
#include "support/records.h"

namespace {

using namespace std::string_literals;

const char kJan[] = "mcu_event_log_2007_01.txt";
const char kJanGz[] = "mcu_event_log_2007_01.txt.gz";
const char kFeb[] = "mcu_event_log_2007_02.txt";

const std::string kIni = ini("2007_01", "2007_02", "search1=hit\n");
const std::string kAnnounced = announced("2007_01", "2007_02", ",target: 'hit'");

// January's text: records on CR LF lines, a record whose message holds a NUL,
// an event line, and a Ctrl-Z after which nothing is read.
const std::string kJanuary = record("hit one") + "\r\n" + "2007-01-08 09:02:14 conf_start,conf id,7\r\n" +
                             record("hit two\0 hidden"s) + "\n" + record("hit three") + "\x1A" + record("hit after") +
                             "\r\n";
const std::string kJanuaryPrinted = printed("hit one") + printed("hit two") + printed("hit three");

std::string flipped(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
  return bytes;
}

struct ArchiveCase {
  const char* what;
  std::function<void(const Fixture&)> make;
  std::string out;  // after the announcement, before February's
  std::string err;  // "%s" stands for January's archive's path, "%p" for its plain log's
  bool err_is_prefix;
};

std::vector<ArchiveCase> archive_cases() {
  const std::string packed = gzip(kJanuary);
  const std::string first = record("hit first") + "\r\n";
  const std::string first_packed = gzip(first);
  return {
      {"an archived month is searched as its plain text would be", [=](const Fixture& f) { f.write(kJanGz, packed); },
       kJanuaryPrinted, "", false},
      {"members one after another are one text",
       [=](const Fixture& f) { f.write(kJanGz, first_packed + gzip(record("hit second") + "\r\n", 1)); },
       printed("hit first") + printed("hit second"), "", false},
      {"an archive of nothing", [](const Fixture& f) { f.write(kJanGz, gzip("")); }, "", "", false},
      {"an empty file is no archive", [](const Fixture& f) { f.write(kJanGz, ""); }, "",
       "can not read %s: compressed data ends early\n", false},
      {"an archive cut short: the lines before the cut stand",
       [=](const Fixture& f) { f.write(kJanGz, first_packed + packed.substr(0, packed.size() / 2)); },
       printed("hit first"), "can not read %s: compressed data ends early\n", false},
      {"a trailer whose CRC is wrong: the text stands, its fault is told",
       [=](const Fixture& f) { f.write(kJanGz, flipped(first_packed, first_packed.size() - 7)); }, printed("hit first"),
       "can not read %s: corrupt compressed data after " + std::to_string(first.size()) + " bytes\n", false},
      {"plain text named .gz", [=](const Fixture& f) { f.write(kJanGz, kJanuary); }, "",
       "can not read %s: corrupt compressed data after 0 bytes\n", false},
      {"a folder named like an archive", [](const Fixture& f) { std::filesystem::create_directory(f.dir() / kJanGz); },
       "", "can not read %s: ", true},
      {"both: the plain log is the month's, the archive is passed over",
       [=](const Fixture& f) {
         f.write(kJanGz, packed);
         f.write(kJan, record("hit plain") + "\r\n");
       },
       printed("hit plain"), "passed over %s: %p is there too\n", false},
      {"both, the archive a folder: it is passed over all the same",
       [](const Fixture& f) {
         std::filesystem::create_directory(f.dir() / kJanGz);
         f.write(kJan, record("hit plain") + "\r\n");
       },
       printed("hit plain"), "passed over %s: %p is there too\n", false},
  };
}

TEST(EndToEndArchive, ArchivedMonths) {
  for (const auto& c : archive_cases()) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.write_ini(kIni);
    f.write(kFeb, record("hit february") + "\r\n");
    c.make(f);
    RunResult r = f.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, as_written(kAnnounced + c.out + printed("hit february")));
    std::string err = c.err;
    const std::string folder = f.dir().generic_string() + "/";
    if (err.find("%s") != std::string::npos) err.replace(err.find("%s"), 2, folder + kJanGz);
    if (err.find("%p") != std::string::npos) err.replace(err.find("%p"), 2, folder + kJan);
    if (c.err_is_prefix) {
      EXPECT_EQ(r.err.rfind(err, 0), 0u) << r.err;
      EXPECT_GT(r.err.size(), err.size() + 2) << "the reason is missing";
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    } else {
      EXPECT_EQ(r.err, as_written(err));
    }
  }
}

// jsonl names the file each record came from: the archive's name.
TEST(EndToEndArchive, JsonlNamesTheArchive) {
  Fixture f;
  f.write_ini(kIni + "format=jsonl\n");
  f.write(kJanGz, gzip(record("hit january") + "\r\n"));
  f.write(kFeb, record("hit february") + "\r\n");
  RunResult r = f.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"file\":\""s + kJanGz + "\",\"id\":\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"file\":\""s + kFeb + "\",\"id\":\""), std::string::npos) << r.out;
}

// The count form counts an archived month as a month that is there.
TEST(EndToEndArchive, CountsAnArchivedMonth) {
  Fixture f;
  f.write_ini(kIni + "format=count\n");
  f.write(kJanGz, gzip(kJanuary));
  RunResult r = f.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, as_written("2007_01 3\ntotal 3\n"));
}

// What the progress line is told: each log's name as it starts, and the bytes
// read.
struct ProgressSeen final : ScanProgress {
  std::vector<std::string> logs;
  std::uint64_t bytes = 0;
  void log_started(const std::string& file_name) override { logs.push_back(file_name); }
  void advanced(std::uint64_t more, std::uint64_t) override { bytes += more; }
  void before_output() override {}
};

struct NoWriter final : ResultWriter {
  void record(const FoundRecord&) override {}
  bool failed() const override { return false; }
};

void ignore(const std::string&, const std::string&) {}

// The progress of an archive is its bytes as stored, which make its part of
// the total: the line reaches its end at the end.
TEST(EndToEndArchive, ProgressCountsTheStoredBytes) {
  Fixture f;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += record("hit " + std::to_string(i)) + "\r\n";
  const std::string packed = gzip(text);
  const std::string plain = record("hit february") + "\r\n";
  f.write(kJanGz, packed);
  f.write(kFeb, plain);
  SearchSettings settings;
  settings.start = {2007, 1};
  settings.end = {2007, 3};
  settings.search_strings[0] = "hit";
  NoWriter writer;
  ProgressSeen progress;
  ScanTask task{f.dir().string(), settings, {&writer, &ignore}};
  task.output.progress = &progress;
  ASSERT_TRUE(scan_event_logs(task));
  EXPECT_EQ(progress.logs, (std::vector<std::string>{kJanGz, kFeb}));
  EXPECT_EQ(progress.bytes, packed.size() + plain.size());
  EXPECT_EQ(log_bytes(f.dir().string(), settings.start, settings.end), packed.size() + plain.size());
}

}  // namespace
