// The kinds of query (query.h) that the query language says: one expression
// (--query), or a lexicon of them, one a line (--terms), which matches a
// message that any of its terms matches.
//
// Needles: what every match holds (QueryExpression::required_literals), for
// a lexicon the literals of all its terms, any one of which must occur; none
// when a term needs nothing (NOT lunch) or there are more literals than
// kCaseFormBudget (case_needles.h), and every record is then looked at.
// With ignore_case the literals are folded, and their case-blind needles, or
// else their case forms, are looked for (case_needles.h).
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "query/lexicon.h"
#include "query/query.h"
#include "search/query.h"
#include "settings/settings.h"

class ExpressionQuery final : public Query {
 public:
  // settings.query, which compile_query_expression accepts.
  explicit ExpressionQuery(const SearchSettings& settings);
  ExpressionQuery(std::shared_ptr<const Lexicon> lexicon, const SearchSettings& settings);

  const QueryNeedles& needles() const override { return needles_; }
  bool matches(std::string_view message) const override;
  const std::vector<TermLabel>& terms() const override { return terms_; }
  bool matches(std::string_view message, TermHits& hits) const override;
  void hit_spans(std::string_view message, std::vector<MessageSpan>& spans) const override;

 private:
  void derive(const std::vector<RequiredLiterals>& literals, const SearchSettings& settings);

  std::optional<QueryExpression> expression_;
  std::shared_ptr<const Lexicon> lexicon_;
  std::vector<TermLabel> terms_;
  QueryNeedles needles_;
  mutable LexiconScratch scratch_;
  mutable std::vector<std::size_t> found_;
};
