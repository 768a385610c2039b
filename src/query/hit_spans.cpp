// QueryExpression::hit_spans: the terms' occurrences in a matching message.
#include <algorithm>
#include <string>
#include <vector>

#include "query/compiled_query.h"
#include "query/query.h"
#include "query/term_search.h"
#include "text/case_fold.h"

namespace {

// Marks in shown the terms under node that are under an even number of NOTs,
// counting from the root (negated: an odd number above node).
void mark_shown_terms(const CompiledQuery& query, std::size_t node, bool negated, std::vector<bool>& shown) {
  const QueryNode& n = query.nodes[node];
  if (n.kind == NodeKind::kTerm) {
    if (!negated) shown[n.term] = true;
    return;
  }
  const bool below = n.kind == NodeKind::kNot ? !negated : negated;
  for (const std::size_t child : n.children) mark_shown_terms(query, child, below, shown);
}

}  // namespace

void QueryExpression::hit_spans(std::string_view message, std::vector<TextSpan>& out) const {
  out.clear();
  const CompiledQuery& query = *compiled_;
  std::vector<bool> shown(query.terms.size(), false);
  if (!query.nodes.empty()) mark_shown_terms(query, query.root, false, shown);
  std::string folded;
  std::vector<std::size_t> origin;
  std::string_view text = message;
  if (query.ignore_case) {
    fold_case_mapped(message, folded, origin);
    text = folded;
  }
  for (std::size_t k = 0; k < query.terms.size(); ++k) {
    if (!shown[k]) continue;
    TextSpan found{0, 0};
    for (std::size_t from = 0; from <= text.size() && find_term(query.terms[k], text, from, found);) {
      if (found.end <= found.begin) break;
      out.push_back(query.ignore_case ? TextSpan{origin[found.begin], origin[found.end]} : found);
      from = found.end;
    }
  }
  merge_text_spans(out);
}
