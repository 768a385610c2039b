// The context window on its own: the order records are printed in, how the
// records before and after matches merge, the sweep of quiet conferences and
// the memory budget, each as a table of records read and lines printed.
#include "search/context_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Read {
  const char* conf;
  std::string line;
  bool match;
};

// When the window is told to copy the records it keeps: never, the caller's
// bytes staying as they are, or after every record, the caller's bytes then
// overwritten, as the scan's reader reuses its buffer.
enum class Holding { never, after_each };

// What the scan prints for records read in order: a match as its line, a
// record of its context with two blanks in front (the text form's way).
std::vector<std::string> printed(ContextWindow& window, const std::vector<Read>& reads,
                                 Holding holding = Holding::never) {
  std::vector<std::string> out;
  std::string reused;  // the caller's buffer, when it is reused
  for (const Read& r : reads) {
    window.count_record();
    const std::string* line = &r.line;
    if (holding == Holding::after_each) {
      reused = r.line;
      line = &reused;
    }
    if (r.match) {
      EXPECT_TRUE(window.match(r.conf, [&](const KeptRecord& kept) {
        out.push_back("  " + std::string(kept.line) + " @" + std::string(kept.file));
        return true;
      }));
      out.push_back(*line);
    } else if (window.take(r.conf, *line, 0, "f")) {
      out.push_back("  " + *line);
    }
    if (holding == Holding::after_each) {
      window.hold();
      reused.assign(reused.size(), '#');
    }
  }
  return out;
}

const Holding kHoldings[] = {Holding::never, Holding::after_each};

TEST(ContextWindow, PrintsEachRecordOnceInLogOrder) {
  const struct {
    const char* what;
    std::size_t context;
    std::vector<Read> reads;
    std::vector<std::string> lines;
  } cases[] = {
      {"before and after",
       2,
       {{"7", "a", false},
        {"7", "b", false},
        {"7", "c", false},
        {"7", "M", true},
        {"7", "d", false},
        {"7", "e", false},
        {"7", "f", false}},
       {"  b @f", "  c @f", "M", "  d", "  e"}},
      {"other conferences are not context",
       1,
       {{"7", "a", false}, {"8", "x", false}, {"7", "M", true}, {"8", "y", false}, {"7", "b", false}},
       {"  a @f", "M", "  b"}},
      {"two matches close together merge: every record once",
       2,
       {{"7", "a", false},
        {"7", "M1", true},
        {"7", "b", false},
        {"7", "M2", true},
        {"7", "c", false},
        {"7", "d", false},
        {"7", "e", false}},
       {"  a @f", "M1", "  b", "M2", "  c", "  d"}},
      {"a match's neighbours after it are not kept for the next",
       1,
       {{"7", "M1", true}, {"7", "a", false}, {"7", "b", false}, {"7", "M2", true}},
       {"M1", "  a", "  b @f", "M2"}},
      {"nothing kept for a conference without records", 3, {{"9", "M", true}}, {"M"}},
  };
  for (const auto& c : cases) {
    for (const Holding holding : kHoldings) {
      SCOPED_TRACE(std::string(c.what) + (holding == Holding::never ? "" : ", held after each record"));
      ContextWindow window(c.context);
      EXPECT_EQ(printed(window, c.reads, holding), c.lines);
      EXPECT_FALSE(window.cut());
    }
  }
}

// A conference with no record among the last kQuietRecords read is forgotten
// at the next sweep; one seen within them keeps its records.
TEST(ContextWindow, QuietConferencesAreForgotten) {
  const struct {
    const char* what;
    std::uint64_t records_between;  // read between the keeping and the look
    std::vector<std::string> kept;
  } cases[] = {
      {"seen within the window", ContextWindow::kQuietRecords - ContextWindow::kSweepEvery, {"a"}},
      {"quiet past the window and a sweep", ContextWindow::kQuietRecords + ContextWindow::kSweepEvery, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ContextWindow window(2);
    window.count_record();
    EXPECT_FALSE(window.take("7", "a", 0, "f"));
    const std::uint64_t kept_bytes = window.bytes();
    for (std::uint64_t k = 0; k < c.records_between; ++k) window.count_record();
    EXPECT_EQ(window.kept_lines("7"), c.kept);
    if (c.kept.empty()) {
      EXPECT_LT(window.bytes(), kept_bytes);
    }
  }
}

// The sweep that forgets a quiet conference moves the others: a record taken
// just before it, still in the caller's bytes, is the same record after the
// caller's next hold() and the reuse of its buffer.
TEST(ContextWindow, ForgettingAConferenceKeepsTheOthersRecords) {
  ContextWindow window(2);
  window.count_record();
  EXPECT_FALSE(window.take("6", "quiet", 0, "f"));
  window.hold();
  // The count at which conference 6 is past kQuietRecords at a sweep.
  const std::uint64_t sweep = ContextWindow::kQuietRecords + ContextWindow::kSweepEvery;
  for (std::uint64_t k = 2; k < sweep; ++k) window.count_record();
  std::string buffer = "talking";
  EXPECT_FALSE(window.take("7", buffer, 0, "f"));  // the record before the sweep
  window.count_record();                           // the sweep
  window.hold();
  buffer.assign(buffer.size(), '#');
  EXPECT_EQ(window.kept_lines("6"), std::vector<std::string>{});
  EXPECT_EQ(window.kept_lines("7"), std::vector<std::string>{"talking"});
}

// Past its budget the window drops the oldest records of the quietest
// conferences, until a quarter of the budget is free, and says so. Records of
// 1000 bytes take a little more than 1000 bytes each.
TEST(ContextWindow, TheBudgetDropsTheOldestRecordsOfTheQuietestConferences) {
  const std::string a1(1000, '1'), a2(1000, '2'), b1(1000, 'b'), c1(1000, 'c');
  const struct {
    const char* what;
    std::uint64_t budget;
    std::vector<Read> reads;
    bool cut;
    std::vector<std::vector<std::string>> kept;  // of conferences 7, 8, 9
  } cases[] = {
      {"within the budget",
       8000,
       {{"7", a1, false}, {"7", a2, false}, {"8", b1, false}, {"9", c1, false}},
       false,
       {{a1, a2}, {b1}, {c1}}},
      {"past it: the quietest conference loses its oldest first",
       4000,
       {{"7", a1, false}, {"7", a2, false}, {"8", b1, false}, {"9", c1, false}},
       true,
       {{}, {b1}, {c1}}},
      {"quietest is the one whose last record is longest ago",
       4000,
       {{"8", b1, false}, {"7", a1, false}, {"7", a2, false}, {"9", c1, false}},
       true,
       {{a2}, {}, {c1}}},
  };
  // Whether a record was copied yet changes nothing the budget sees.
  for (const auto& c : cases) {
    for (const Holding holding : kHoldings) {
      SCOPED_TRACE(std::string(c.what) + (holding == Holding::never ? "" : ", held after each record"));
      ContextWindow window(3, c.budget);
      EXPECT_TRUE(printed(window, c.reads, holding).empty());
      EXPECT_EQ(window.cut(), c.cut);
      EXPECT_LE(window.bytes(), c.budget);
      EXPECT_EQ(window.kept_lines("7"), c.kept[0]);
      EXPECT_EQ(window.kept_lines("8"), c.kept[1]);
      EXPECT_EQ(window.kept_lines("9"), c.kept[2]);
    }
  }
}

// A match after a cut prints what is left of its conference's records.
TEST(ContextWindow, AMatchAfterACutPrintsWhatIsLeft) {
  const std::string a1(1000, '1'), a2(1000, '2'), b1(1000, 'b');
  for (const Holding holding : kHoldings) {
    SCOPED_TRACE(holding == Holding::never ? "never held" : "held after each record");
    ContextWindow window(3, 3100);
    const std::vector<std::string> lines =
        printed(window, {{"7", a1, false}, {"7", a2, false}, {"8", b1, false}, {"7", "M", true}}, holding);
    EXPECT_TRUE(window.cut());
    EXPECT_EQ(lines, (std::vector<std::string>{"  " + a2 + " @f", "M"}));
  }
}

}  // namespace
