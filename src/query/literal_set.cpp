/*
 * Keeps literals in two lists by length; build sorts each list by its key, the first byte or the
 * first two bytes, and turns the per-key counts into start offsets, so the entries for key k are
 * those in [starts[k], starts[k+1]).
 */
#include "query/literal_set.h"

#include <algorithm>
#include <utility>

void LiteralSet::add(std::string literal, std::uint32_t owner) {
  // An empty literal is dropped without error, so it never causes a report.
  if (literal.size() == 1) {
    singles_.push_back({std::move(literal), owner});
  } else if (!literal.empty()) {
    pairs_.push_back({std::move(literal), owner});
  }
}

void LiteralSet::build() {
  const auto first_byte = [](const Entry& e) { return static_cast<unsigned char>(e.literal[0]); };
  const auto pair_key = [](const Entry& e) {
    return key(static_cast<unsigned char>(e.literal[0]), static_cast<unsigned char>(e.literal[1]));
  };
  // A stable sort keeps entries with equal keys in the order they were added; only the key bytes
  // are compared.
  std::stable_sort(singles_.begin(), singles_.end(),
                   [&](const Entry& a, const Entry& b) { return first_byte(a) < first_byte(b); });
  std::stable_sort(pairs_.begin(), pairs_.end(),
                   [&](const Entry& a, const Entry& b) { return pair_key(a) < pair_key(b); });
  // starts[k] is the first entry whose key is k or more.
  single_starts_.assign(257, 0);
  // Each count lands one slot above its key, so after the running sum starts[k] is the number of
  // entries with a smaller key: two literals "a" and one "b" give starts['a'] 0, starts['b'] 2 and
  // starts['b'+1] 3.
  for (const Entry& e : singles_) ++single_starts_[first_byte(e) + 1u];
  for (std::size_t k = 1; k < single_starts_.size(); ++k) single_starts_[k] += single_starts_[k - 1];
  pair_starts_.assign(kPairs + 1, 0);
  for (const Entry& e : pairs_) ++pair_starts_[pair_key(e) + 1];
  for (std::size_t k = 1; k < pair_starts_.size(); ++k) pair_starts_[k] += pair_starts_[k - 1];
}
