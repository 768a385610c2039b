// What each term of a query hit in a search, for the hit report (--hits) and
// the manifest: the matching records each term hits, those it alone hits,
// and the time stamps of its first and last, as written in the log. Only
// records that pass every other filter count, and only matches, not their
// context. The row "(any term)" is every match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/query.h"

struct TermCount {
  std::uint64_t records = 0;
  std::uint64_t unique = 0;  // records that no other term hits
  std::string first;         // time stamps as written; empty before a hit
  std::string last;
};

class TermTally {
 public:
  // Starts over for terms, in the order of their hits.
  void start(const std::vector<TermLabel>& terms);

  // A matching record whose line starts with time (its first 19 characters),
  // and the terms it hits.
  void add(const TermHits& hits, std::string_view time);

  const std::vector<TermLabel>& terms() const { return terms_; }
  const std::vector<TermCount>& counts() const { return counts_; }
  const TermCount& any() const { return any_; }

 private:
  static void count(TermCount& c, bool alone, std::string_view time);

  std::vector<TermLabel> terms_;
  std::vector<TermCount> counts_;
  TermCount any_;
};
