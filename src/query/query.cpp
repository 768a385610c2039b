/*
 * Matches messages against a compiled query that copies share through a shared pointer. When the
 * query ignores case, the message is first folded into scratch, and the folded text is evaluated
 * instead.
 */
#include "query/query.h"

#include <utility>

#include "query/compiled_query.h"
#include "query/evaluate.h"
#include "query/required_literals.h"
#include "text/case_fold.h"

QueryExpression::QueryExpression(std::shared_ptr<const CompiledQuery> compiled) : compiled_(std::move(compiled)) {}

bool QueryExpression::matches(std::string_view message) const { return matches(message, scratch_); }

bool QueryExpression::matches(std::string_view message, MatchScratch& scratch) const {
  // Cleared on every call so that evaluation does not reuse scratch state left from the previous
  // message.
  scratch.words_ready = false;
  if (!compiled_->ignore_case) return evaluate_query(*compiled_, message, scratch);
  // The folded copy lives in the scratch, so its buffer is reused from call to call.
  fold_case(message, scratch.folded);
  return evaluate_query(*compiled_, scratch.folded, scratch);
}

RequiredLiterals QueryExpression::required_literals() const { return derive_required_literals(*compiled_); }

bool QueryExpression::ignore_case() const { return compiled_->ignore_case; }
