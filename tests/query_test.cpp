// The compiled query: its answer for a message, the terms a message holds,
// and the needles it gives the prefilter and the search-first scan.
#include "search/query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SearchSettings settings_of(const std::vector<std::string>& strings, bool all_mode, bool ignore_case = false,
                           const std::string& id = "") {
  SearchSettings s;
  for (std::size_t k = 0; k < strings.size(); ++k) s.search_strings[k] = strings[k];
  s.all_mode = all_mode;
  s.ignore_case = ignore_case;
  s.search_id = id;
  return s;
}

TEST(Query, MatchesAndTellsTheTermsHeld) {
  const struct {
    const char* what;
    std::vector<std::string> strings;
    bool all_mode, ignore_case;
    const char* message;
    bool matches;
    std::vector<bool> hits;
  } cases[] = {
      {"no strings: every message", {}, true, false, "anything", true, {}},
      {"and: both held", {"tea", "milk"}, true, false, "tea with milk", true, {true, true}},
      {"and: one missing", {"tea", "milk"}, true, false, "tea, black", false, {true, false}},
      {"or: one held", {"tea", "milk"}, false, false, "just milk", true, {false, true}},
      {"or: none held", {"tea", "milk"}, false, false, "coffee", false, {false, false}},
      {"up to the first empty slot", {"tea", "", "milk"}, true, false, "tea", true, {true}},
      {"case counts by default", {"Caf\xC3\xA9"}, true, false, "CAF\xC3\x89", false, {false}},
      {"in any case", {"Caf\xC3\xA9"}, true, true, "un CAF\xC3\x89", true, {true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto query = compile_query(settings_of(c.strings, c.all_mode, c.ignore_case));
    EXPECT_EQ(query->matches(c.message), c.matches);
    TermHits hits{true, true, true, true};
    EXPECT_EQ(query->matches(c.message, hits), c.matches);
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(query->term_count(), c.hits.size());
  }
}

TEST(Query, NeedlesOfEveryCaseFormAndTheId) {
  const struct {
    const char* what;
    SearchSettings settings;
    std::size_t strings;
    bool all_mode;
    std::string id;
    std::vector<std::string> first_runs;  // run[0] of each string's needles
  } cases[] = {
      // base64 of "coffee" is Y29mZmVl; the runs at offsets 1 and 2 have 7 characters.
      {"one string", settings_of({"coffee"}, true), 1, true, "", {"Y29mZmV"}},
      {"a short string has no needles", settings_of({"ab", "coffee"}, true), 2, true, "", {"", "Y29mZmV"}},
      // In any case: T/t E/e A/a make VEV or dGV at offset 0 (see the test of
      // case_needles.h). With k and s, also the needles of the Kelvin sign and
      // the long s.
      {"in any case, case-blind needles", settings_of({"tea"}, false, true), 1, false, "", {"VEV"}},
      {"in any case, forms of other lengths", settings_of({"kiss"}, true, true), 3, false, "", {}},
      {"the id as the line holds it", settings_of({}, true, false, "12"), 0, true, " id,12", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto query = compile_query(c.settings);
    const QueryNeedles& needles = query->needles();
    EXPECT_EQ(needles.strings.size(), c.strings);
    EXPECT_EQ(needles.all_mode, c.all_mode);
    EXPECT_EQ(needles.id, c.id);
    for (std::size_t k = 0; k < c.first_runs.size(); ++k) EXPECT_EQ(needles.strings[k].run[0], c.first_runs[k]);
    for (const StringNeedles& string : needles.strings) {
      // In any case, a form of another length may have two bytes (ſ).
      const bool short_form = c.settings.ignore_case && string.exact() && string.text_length == 2;
      EXPECT_EQ(string.usable, string.text_length >= 3 || short_form);
      if (!string.usable) continue;
      EXPECT_EQ(string.run[0].size(), string.run[1].size());
      EXPECT_EQ(string.run[0].size(), string.run[2].size());
    }
  }
}

}  // namespace
