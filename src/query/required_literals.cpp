#include "query/required_literals.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace {

std::size_t shortest(const RequiredLiterals& literals) {
  std::size_t length = std::string::npos;
  for (const std::string& literal : literals.alternatives) length = std::min(length, literal.size());
  return length;
}

// True when a is the less likely to occur: its shortest alternative is
// longer, or as long and it has fewer alternatives.
bool rarer(const RequiredLiterals& a, const RequiredLiterals& b) {
  const std::size_t la = shortest(a), lb = shortest(b);
  if (la != lb) return la > lb;
  return a.alternatives.size() < b.alternatives.size();
}

const std::string& term_literal(const QueryTerm& term) {
  // A phrase's blanks vary from message to message; each of its words occurs
  // as it is, and the longest is the least likely.
  const std::string* longest = &term.words.front();
  for (const std::string& word : term.words) {
    if (word.size() > longest->size()) longest = &word;
  }
  return *longest;
}

RequiredLiterals derive(const CompiledQuery& query, std::size_t index) {
  const QueryNode& node = query.nodes[index];
  switch (node.kind) {
    case NodeKind::kTerm: return {true, {term_literal(query.terms[node.term])}};
    case NodeKind::kNot: return {};
    case NodeKind::kAnd:
    case NodeKind::kNear: {
      // Every branch holds in a match, so any branch's needs will do.
      RequiredLiterals best;
      for (const std::size_t child : node.children) {
        RequiredLiterals literals = derive(query, child);
        if (literals.required && (!best.required || rarer(literals, best))) best = std::move(literals);
      }
      return best;
    }
    case NodeKind::kOr: {
      RequiredLiterals all{true, {}};
      for (const std::size_t child : node.children) {
        RequiredLiterals literals = derive(query, child);
        if (!literals.required) return {};
        for (std::string& literal : literals.alternatives) all.alternatives.push_back(std::move(literal));
      }
      // A message that holds an alternative also holds any alternative inside
      // it, so only the alternatives that hold no other one are needed.
      std::vector<std::string>& alternatives = all.alternatives;
      std::sort(alternatives.begin(), alternatives.end());
      alternatives.erase(std::unique(alternatives.begin(), alternatives.end()), alternatives.end());
      std::vector<std::string> kept;
      for (const std::string& candidate : alternatives) {
        const bool holds_another = std::any_of(alternatives.begin(), alternatives.end(), [&](const std::string& other) {
          return &other != &candidate && candidate.find(other) != std::string::npos;
        });
        if (!holds_another) kept.push_back(candidate);
      }
      alternatives = std::move(kept);
      return all;
    }
  }
  return {};
}

}  // namespace

RequiredLiterals derive_required_literals(const CompiledQuery& query) { return derive(query, query.root); }
