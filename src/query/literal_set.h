// A set of byte strings looked for all at once in a text: the lexicon's way to
// skip, with one pass over a message, the terms whose required literals it
// does not hold. Each string is filed under its first two bytes (one-byte
// strings under their byte), so a pass costs a table lookup per byte of the
// text plus a comparison for each string filed under the two bytes found
// there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LiteralSet {
 public:
  // Adds a non-empty literal that, when found, reports owner. Not after
  // build().
  void add(std::string literal, std::uint32_t owner);

  // Files the literals; required once, after the last add and before the
  // first search.
  void build();

  // Calls found(owner) for each occurrence of each literal in text, so an
  // owner may be reported more than once.
  template <typename Found>
  void search(std::string_view text, Found&& found) const;

 private:
  struct Entry {
    std::string literal;
    std::uint32_t owner;
  };

  static constexpr std::size_t kPairs = 1 << 16;

  static std::size_t key(unsigned char first, unsigned char second) { return std::size_t{first} << 8 | second; }

  std::vector<Entry> singles_;                // one-byte literals, sorted by their byte
  std::vector<Entry> pairs_;                  // longer ones, sorted by their first two bytes
  std::vector<std::uint32_t> single_starts_;  // 257 offsets into singles_, by byte
  std::vector<std::uint32_t> pair_starts_;    // kPairs + 1 offsets into pairs_, by key
};

template <typename Found>
void LiteralSet::search(std::string_view text, Found&& found) const {
  if (pair_starts_.empty()) return;  // nothing was built
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char first = static_cast<unsigned char>(text[i]);
    for (std::uint32_t e = single_starts_[first]; e != single_starts_[first + 1u]; ++e) found(singles_[e].owner);
    if (i + 1 == size) break;
    const std::size_t k = key(first, static_cast<unsigned char>(text[i + 1]));
    for (std::uint32_t e = pair_starts_[k]; e != pair_starts_[k + 1]; ++e) {
      const std::string& literal = pairs_[e].literal;
      if (literal.size() <= size - i && text.compare(i, literal.size(), literal) == 0) found(pairs_[e].owner);
    }
  }
}
