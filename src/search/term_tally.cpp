/*
 * Counts matching records, and those only one term hits, for each term and for any term, keeping
 * the time stamps of the first and last add() calls.
 */
#include "search/term_tally.h"

void TermTally::start(const std::vector<TermLabel>& terms) {
  terms_ = terms;
  counts_.assign(terms.size(), TermCount{});
  any_ = TermCount{};
}

void TermTally::count(TermCount& c, bool alone, std::string_view time) {
  ++c.records;
  if (alone) ++c.unique;
  if (c.first.empty()) c.first.assign(time);
  c.last.assign(time);
}

void TermTally::add(const TermHits& hits, std::string_view time) {
  std::size_t hit = 0;
  // The number of terms hit decides "alone": exactly one.
  for (const bool h : hits) hit += h;
  for (std::size_t k = 0; k < hits.size() && k < counts_.size(); ++k) {
    if (hits[k]) count(counts_[k], hit == 1, time);
  }
  count(any_, hit == 1, time);
}
