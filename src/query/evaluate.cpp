#include "query/evaluate.h"

#include <cstddef>

#include "query/message_words.h"
#include "query/term_search.h"

namespace {

void collect(const QueryTerm& term, std::string_view text, std::vector<TextSpan>& out) {
  out.clear();
  TextSpan found{};
  for (std::size_t from = 0; find_term(term, text, from, found);) {
    out.push_back(found);
    from = found.begin + 1;
  }
}

bool near(const CompiledQuery& query, const QueryNode& node, std::string_view text, MatchScratch& scratch) {
  collect(query.terms[query.nodes[node.children[0]].term], text, scratch.left);
  if (scratch.left.empty()) return false;
  collect(query.terms[query.nodes[node.children[1]].term], text, scratch.right);
  if (scratch.right.empty()) return false;
  if (!scratch.words_ready) {
    split_words(text, scratch.words);
    scratch.words_ready = true;
  }
  for (const TextSpan& a : scratch.left) {
    for (const TextSpan& b : scratch.right) {
      if (a.begin < b.end && b.begin < a.end) continue;  // overlapping
      const TextSpan& earlier = a.begin < b.begin ? a : b;
      const TextSpan& later = a.begin < b.begin ? b : a;
      const WordRange e = word_range(scratch.words, earlier);
      const WordRange l = word_range(scratch.words, later);
      // The last word of the earlier one is at past_last - 1.
      const std::ptrdiff_t distance =
          static_cast<std::ptrdiff_t>(l.first) - (static_cast<std::ptrdiff_t>(e.past_last) - 1);
      if (distance <= static_cast<std::ptrdiff_t>(node.distance)) return true;
    }
  }
  return false;
}

bool evaluate_node(const CompiledQuery& query, std::size_t index, std::string_view text, MatchScratch& scratch) {
  const QueryNode& node = query.nodes[index];
  switch (node.kind) {
    case NodeKind::kTerm: {
      TextSpan found{};
      return find_term(query.terms[node.term], text, 0, found);
    }
    case NodeKind::kNot:
      return !evaluate_node(query, node.children[0], text, scratch);
    case NodeKind::kAnd:
      for (const std::size_t child : node.children) {
        if (!evaluate_node(query, child, text, scratch)) return false;
      }
      return true;
    case NodeKind::kOr:
      for (const std::size_t child : node.children) {
        if (evaluate_node(query, child, text, scratch)) return true;
      }
      return false;
    case NodeKind::kNear:
      return near(query, node, text, scratch);
  }
  return false;
}

}  // namespace

bool evaluate_query(const CompiledQuery& query, std::string_view text, MatchScratch& scratch) {
  return evaluate_node(query, query.root, text, scratch);
}
