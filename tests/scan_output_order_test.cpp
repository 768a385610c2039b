// The progress line is told before every write of results, whatever the form:
// records, the csv header, the count form's month lines and total, and the
// message for a log that cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "search/month_scan.h"
#include "support/fixture.h"
#include "support/records.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

void cannot_read(const std::string&, const std::string&) { g_calls->push_back("cannot_read"); }
void context_cut() { g_calls->push_back("context_cut"); }

// Records the order of the calls that matter here, the progress line's and
// the writer's, in one list.
struct Progress final : ScanProgress {
  std::vector<std::string>& calls;
  explicit Progress(std::vector<std::string>& c) : calls(c) {}
  // Whether a folder in a log's place opens depends on the system: when logs
  // start is not what is checked.
  void log_started(const std::string&) override {}
  void advanced(std::uint64_t, std::uint64_t) override {}
  void before_output() override { calls.push_back("before_output"); }
};

struct Writer final : ResultWriter {
  std::vector<std::string>& calls;
  explicit Writer(std::vector<std::string>& c) : calls(c) {}
  void start() override { calls.push_back("start"); }
  void record(const FoundRecord& r) override { calls.push_back("record " + std::string(r.message)); }
  void month_done(const Month& month, bool exists, std::uint64_t matches) override {
    calls.push_back("month_done " + std::to_string(month.month) + (exists ? " " : " missing ") +
                    std::to_string(matches));
  }
  void finish() override { calls.push_back("finish"); }
  bool failed() const override { return false; }
};

TEST(ScanOutputOrder, TheProgressLineIsToldBeforeEveryWrite) {
  Fixture f;
  f.write("mcu_event_log_2007_01.txt", record("hit one") + "\n" + record("miss") + "\n" + record("hit two") + "\n");
  std::filesystem::create_directories(f.dir() / "mcu_event_log_2007_03.txt");  // cannot be read
  std::vector<std::string> calls;
  g_calls = &calls;
  Progress progress(calls);
  Writer writer(calls);
  SearchSettings settings;
  settings.search_strings[0] = "hit";
  settings.start = {2007, 1};
  settings.end = {2007, 3};
  ScanTask task{f.dir().string(), settings, {&writer, &cannot_read}};
  task.output.progress = &progress;
  EXPECT_TRUE(scan_event_logs(task));
  const std::vector<std::string> expected = {
      "before_output",  "start",         "before_output",  "record hit one", "before_output",
      "record hit two", "before_output", "month_done 1 2", "before_output",  "month_done 2 missing 0",
      "before_output",  "cannot_read",   "before_output",  "month_done 3 0", "before_output",
      "finish",
  };
  EXPECT_EQ(calls, expected);
  g_calls = nullptr;
}

// A context cut for the budget is told once a run, after the progress line.
TEST(ScanOutputOrder, AContextCutIsToldOnce) {
  Fixture f;
  const std::string head = "2007-01-08 09:02:13 im_log,from id,1,to id,2,conf id,7,[Weekly sync],msg=";
  std::string log;
  for (int k = 0; k < 5; ++k) log += head + base64("miss " + std::to_string(k)) + "\n";
  log += head + base64("hit") + "\n";
  f.write("mcu_event_log_2007_01.txt", log);
  f.write("mcu_event_log_2007_02.txt", log);
  std::vector<std::string> calls;
  g_calls = &calls;
  Progress progress(calls);
  Writer writer(calls);
  SearchSettings settings;
  settings.search_strings[0] = "hit";
  settings.context = 3;
  settings.start = {2007, 1};
  settings.end = {2007, 2};
  ScanTask task{f.dir().string(), settings, {&writer, &cannot_read}};
  task.output.progress = &progress;
  task.output.context_cut = &context_cut;
  task.output.context_budget = 1;  // every record kept is past it
  EXPECT_TRUE(scan_event_logs(task));
  // The first month's match has the second month's first three records after
  // it; nothing is kept before a match.
  const std::vector<std::string> expected = {
      "before_output", "start",         "before_output",  "context_cut",   "before_output",
      "record hit",    "before_output", "month_done 1 1", "before_output", "record miss 0",
      "before_output", "record miss 1", "before_output",  "record miss 2", "before_output",
      "record hit",    "before_output", "month_done 2 1", "before_output", "finish",
  };
  EXPECT_EQ(calls, expected);
  g_calls = nullptr;
}

}  // namespace
