// A query as compile_query_expression leaves it: its terms and the tree of operators over
// them. Shared by the matcher, the needle derivation and the lexicon.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class TermKind {
  kWord,    // words[0], a whole word
  kStem,    // words[0], the start of a whole word
  kPhrase,  // words, in order, blanks between them
};

struct QueryTerm {
  TermKind kind;
  // As written with the phrase escapes undone, and case-folded when the
  // query ignores case.
  std::vector<std::string> words;
  // Made only of characters of the scripts written without spaces: matched
  // anywhere, with no word boundary at either end.
  bool anywhere;
};

enum class NodeKind { kTerm, kNot, kAnd, kOr, kNear };

struct QueryNode {
  NodeKind kind;
  std::size_t term = 0;               // kTerm: the index in CompiledQuery::terms
  std::vector<std::size_t> children;  // kNot: one; kAnd, kOr: two or more; kNear: two kTerm nodes
  std::size_t distance = 0;           // kNear: n, 1 to 100
};

struct CompiledQuery {
  std::vector<QueryTerm> terms;
  std::vector<QueryNode> nodes;
  std::size_t root = 0;
  bool ignore_case = false;
};
