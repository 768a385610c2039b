// The walk over a range of months: which months, in which order, and when it
// stops.
#include "search/month_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MonthWalk, VisitsTheRangeInOrder) {
  const struct {
    const char* what;
    Month start, end;
    int stop_after;  // visits before the visitor says stop; -1 never
    std::vector<std::string> visited;
    bool walked;
  } cases[] = {
      {"one month", {2007, 1}, {2007, 1}, -1, {"2007_01"}, true},
      {"within a year", {2007, 10}, {2007, 12}, -1, {"2007_10", "2007_11", "2007_12"}, true},
      {"across a year's end", {2006, 12}, {2007, 2}, -1, {"2006_12", "2007_01", "2007_02"}, true},
      {"a start after the end: nothing", {2007, 3}, {2007, 1}, -1, {}, true},
      {"a start in a later year: nothing", {2008, 1}, {2007, 12}, -1, {}, true},
      {"stopped by the visitor", {2007, 1}, {2007, 12}, 2, {"2007_01", "2007_02"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> visited;
    const bool walked = for_each_month(c.start, c.end, [&](int year, int month) {
      visited.push_back(format_month({year, month}));
      return c.stop_after < 0 || static_cast<int>(visited.size()) < c.stop_after;
    });
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(walked, c.walked);
  }
}

// Twelve months a year, all of them, across several years.
TEST(MonthWalk, EveryMonthOfSeveralYears) {
  int visits = 0;
  Month last{0, 0};
  for_each_month({1999, 1}, {2001, 12}, [&](int year, int month) {
    ++visits;
    last = {year, month};
    return true;
  });
  EXPECT_EQ(visits, 36);
  EXPECT_EQ(last.year, 2001);
  EXPECT_EQ(last.month, 12);
}

}  // namespace
