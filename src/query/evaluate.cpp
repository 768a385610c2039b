#include "query/evaluate.h"

#include <cstddef>
#include <vector>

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

bool overlap(const TextSpan& a, const TextSpan& b) { return a.begin < b.end && b.begin < a.end; }

// From the last word of earlier to the first word of later; the last word of
// earlier is at past_last - 1 (before first, for a span of punctuation).
std::ptrdiff_t word_distance(const std::vector<TextSpan>& words, const TextSpan& earlier, const TextSpan& later) {
  const WordRange e = word_range(words, earlier);
  const WordRange l = word_range(words, later);
  return static_cast<std::ptrdiff_t>(l.first) - (static_cast<std::ptrdiff_t>(e.past_last) - 1);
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
  const std::vector<TextSpan>& words = scratch.words;
  const std::vector<TextSpan>& right = scratch.right;
  const auto limit = static_cast<std::ptrdiff_t>(node.distance);
  // Both lists are in the order of their starts, and so of their first
  // words, so not every pair needs a look. A B that ends before an A and is
  // too far from it is too far from every later A: such Bs at the front are
  // passed over for good. And once a B after an A is too far from it, so is
  // every later B.
  std::size_t first_b = 0;
  for (const TextSpan& a : scratch.left) {
    while (first_b < right.size() && right[first_b].end <= a.begin && word_distance(words, right[first_b], a) > limit) {
      ++first_b;
    }
    for (std::size_t i = first_b; i < right.size(); ++i) {
      const TextSpan& b = right[i];
      if (overlap(a, b)) continue;
      if (b.begin < a.begin) {
        if (word_distance(words, b, a) <= limit) return true;
        continue;
      }
      if (word_distance(words, a, b) <= limit) return true;
      break;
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
    case NodeKind::kNot: return !evaluate_node(query, node.children[0], text, scratch);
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
    case NodeKind::kNear: return near(query, node, text, scratch);
  }
  return false;
}

}  // namespace

bool evaluate_query(const CompiledQuery& query, std::string_view text, MatchScratch& scratch) {
  return evaluate_node(query, query.root, text, scratch);
}
