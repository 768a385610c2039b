// The progress line's timing, on a clock of the test's own: shown after a
// second, redrawn at most every kRedrawEvery (a console: kConsoleRedrawEvery)
// even when every result erases it, and only when its text changes.
#include "output/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Clock = ProgressLine::Clock;

Clock::time_point fake_now;
Clock::time_point now() { return fake_now; }

std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ProgressLine, RedrawsAtMostAFewTimesASecondWhateverIsPrinted) {
  const struct {
    const char* what;
    bool console;
    bool result_each_step;  // a result printed on the terminal at every step, erasing the line
    std::size_t most_draws;
    std::size_t fewest_draws;
  } cases[] = {
      // 10 s of searching, 1 s of it quiet: 9 s / 250 ms, and the first.
      {"terminal, no results", false, false, 37, 36},
      {"terminal, a result every millisecond", false, true, 37, 36},
      {"console, a result every millisecond", true, true, 10, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    fake_now = Clock::time_point{};
    {
      // The console flag sends the line through the console's call where
      // there is one; on Linux (and in a file) it goes as bytes.
      ProgressLine progress({terminal, c.console, &now}, 10'000'000);
      progress.log_started("mcu_event_log_2007_01.txt");
      for (int ms = 1; ms <= 10'000; ++ms) {
        fake_now += std::chrono::milliseconds(1);
        progress.advanced(1000, static_cast<std::uint64_t>(ms));
        if (c.result_each_step) progress.before_output();
      }
      progress.finish();
    }
    const std::string shown = contents(terminal);
    std::fclose(terminal);
    const std::size_t draws = count(shown, " MB read, ");
    EXPECT_LE(draws, c.most_draws);
    EXPECT_GE(draws, c.fewest_draws);
    EXPECT_NE(shown.find("mcu_event_log_2007_01.txt: 10.0 of 10.0 MB read, 10000 matches"), std::string::npos);
    // Left erased: blanks over the line, and the cursor at its start.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.substr(shown.size() - 2), " \r");
  }
}

TEST(ProgressLine, SameTextIsNotDrawnAgain) {
  std::FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  fake_now = Clock::time_point{};
  {
    ProgressLine progress({terminal, false, &now}, 0);
    progress.log_started("mcu_event_log_2007_01.txt");
    for (int step = 0; step < 20; ++step) {
      fake_now += std::chrono::seconds(1);
      progress.advanced(step < 5 ? 100'000 : 0, 7);  // a log that stopped moving
    }
  }
  const std::string shown = contents(terminal);
  std::fclose(terminal);
  EXPECT_EQ(count(shown, " MB read, "), 5u) << shown;  // 0.1 to 0.5 MB, then the same text 15 times
  EXPECT_NE(shown.find("mcu_event_log_2007_01.txt: 0.5 MB read, 7 matches"), std::string::npos) << shown;
}

}  // namespace
