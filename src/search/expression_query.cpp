#include "search/expression_query.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <variant>

#include "search/case_needles.h"
#include "search/whole_id.h"

ExpressionQuery::ExpressionQuery(const SearchSettings& settings) {
  auto compiled = compile_query_expression(settings.query, settings.ignore_case);
  if (std::holds_alternative<QueryError>(compiled)) throw std::invalid_argument("the query does not compile");
  expression_.emplace(std::get<QueryExpression>(std::move(compiled)));
  terms_.push_back({settings.query, 1});
  derive({expression_->required_literals()}, settings);
}

ExpressionQuery::ExpressionQuery(std::shared_ptr<const Lexicon> lexicon, const SearchSettings& settings)
    : lexicon_(std::move(lexicon)) {
  std::vector<RequiredLiterals> literals;
  for (const LexiconTerm& term : lexicon_->terms()) {
    terms_.push_back({term.text, term.line});
    literals.push_back(term.query.required_literals());
  }
  derive(literals, settings);
}

void ExpressionQuery::derive(const std::vector<RequiredLiterals>& literals, const SearchSettings& settings) {
  // Any term may be the one that matches: the needles of all of them, and
  // none at all when one term needs nothing.
  std::vector<std::string> any;
  bool every_term_needs_some = !literals.empty();
  for (const RequiredLiterals& term : literals) {
    every_term_needs_some = every_term_needs_some && term.required;
    any.insert(any.end(), term.alternatives.begin(), term.alternatives.end());
  }
  std::sort(any.begin(), any.end());
  any.erase(std::unique(any.begin(), any.end()), any.end());
  // Past as many strings as the case forms' budget, looking for each in every
  // record's coded text (the chunk search takes fewer) costs more than
  // decoding every record and searching it once for all of them.
  if (!every_term_needs_some || any.size() > kCaseFormBudget) any.clear();
  const std::string id = settings.search_id.empty() ? std::string() : whole_id_needle(settings.search_id);
  needles_ = settings.ignore_case && !any.empty() ? any_case_needles(any, false, id) : derive_needles(any, false, id);
}

bool ExpressionQuery::matches(std::string_view message) const {
  if (expression_) return expression_->matches(message, scratch_.match);
  lexicon_->find_hits(message, found_, scratch_);
  return !found_.empty();
}

bool ExpressionQuery::matches(std::string_view message, TermHits& hits) const {
  hits.assign(terms_.size(), false);
  if (expression_) {
    hits[0] = expression_->matches(message, scratch_.match);
    return hits[0];
  }
  lexicon_->find_hits(message, found_, scratch_);
  for (const std::size_t k : found_) hits[k] = true;
  return !found_.empty();
}

void ExpressionQuery::hit_spans(std::string_view message, std::vector<MessageSpan>& spans) const {
  spans.clear();
  std::vector<TextSpan> found;
  auto add = [&](const QueryExpression& expression) {
    expression.hit_spans(message, found);
    spans.insert(spans.end(), found.begin(), found.end());
  };
  if (expression_) {
    add(*expression_);
  } else {
    lexicon_->find_hits(message, found_, scratch_);
    for (const std::size_t k : found_) add(lexicon_->terms()[k].query);
  }
  merge_text_spans(spans);
}
