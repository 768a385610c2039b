// The hit report of a search (--hits FILE): CSV (RFC 4180, UTF-8, CR LF), the
// header "term,records,unique,first,last", a row for each term of the query
// in its order (a lexicon's lines, a query, or each search string), then the
// row "(any term)"; term_tally.h says what the numbers count. The manifest's
// "terms" are the same rows.
#pragma once

#include <string>
#include <string_view>

#include "search/term_tally.h"

// The report's columns, in order.
constexpr const char* kHitColumns[] = {"term", "records", "unique", "first", "last"};

// The name of the last row.
constexpr char kAnyTerm[] = "(any term)";

// Calls row(term text, its counts) for each row of the report, in order.
template <class Row>
void for_each_hit_row(const TermTally& tally, Row row) {
  for (std::size_t k = 0; k < tally.terms().size() && k < tally.counts().size(); ++k) {
    row(std::string_view(tally.terms()[k].text), tally.counts()[k]);
  }
  row(std::string_view(kAnyTerm), tally.any());
}

std::string render_hit_report(const TermTally& tally);
