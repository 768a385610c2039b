/*
 * Derives the fixed base64 runs of search strings and tests coded messages against them. Exact
 * slots go to holds_any_of_three, and case-blind slots are checked position by position. In "or"
 * mode with any case-blind slot, one chunk search over all the needles decides alone.
 */
#include "search/prefilter.h"

#include <algorithm>

#include "search/base64.h"
#include "search/simd/find_bytes.h"

namespace {

// Bit k (from the most significant bit of byte 0) of the string bytes.
unsigned bit(const std::string& bytes, std::size_t k) {
  return (static_cast<unsigned char>(bytes[k / 8]) >> (7 - k % 8)) & 1u;
}
}  // namespace

std::string fixed_base64_run(const std::string& bytes, int r) {
  // With r unknown bytes in front, the string covers bits [8r, 8r + 8L) of
  // the group-aligned bit stream; character j covers bits [6j, 6j + 6).
  const std::size_t from = static_cast<std::size_t>(8 * r);
  const std::size_t to = from + 8 * bytes.size();
  std::string run;
  // j starts at the first character whose bits begin inside the string and stops before one that
  // would run past its end. For r = 1 and 3 bytes the string covers bits 8 to 31, so j is 2, 3 and
  // 4 (bits 12 to 29), three characters; r = 0 gives four.
  for (std::size_t j = (from + 5) / 6; 6 * j + 6 <= to; ++j) {
    unsigned value = 0;
    for (std::size_t k = 6 * j; k < 6 * j + 6; ++k) value = value << 1 | bit(bytes, k - from);
    run += kBase64Alphabet[value];
  }
  return run;
}

std::array<std::string, 3> base64_needles(const std::string& text) {
  std::array<std::string, 3> runs;
  std::size_t shortest = std::string::npos;
  for (int r = 0; r < 3; ++r) {
    std::string& run = runs[static_cast<std::size_t>(r)];
    run = fixed_base64_run(text, r);
    shortest = std::min(shortest, run.size());
  }
  // All three are cut to the shortest, so callers can search them with one needle length.
  for (std::string& run : runs) run.resize(shortest);
  return runs;
}

Base64Prefilter::Base64Prefilter(const QueryNeedles& needles) : slots_(needles.strings), all_mode_(needles.all_mode) {
  const bool blind = std::any_of(slots_.begin(), slots_.end(), [](const StringNeedles& s) { return !s.exact(); });
  // Only in "or" mode can one hit of any needle settle the test. The id is cleared so that the
  // chunk search holds the strings' needles alone.
  if (blind && !all_mode_) {
    QueryNeedles strings_only = needles;
    strings_only.id.clear();
    auto chunk = std::make_unique<const ChunkNeedles>(strings_only);
    if (chunk->usable() && chunk->blind()) blind_ = std::move(chunk);
  }
  if (slots_.size() == 1 && slots_[0].usable && slots_[0].exact()) {
    for (std::size_t r = 0; r < 3; ++r) single_[r] = slots_[0].run[r].data();
  }
}

const char* const* Base64Prefilter::single_string_needles(std::size_t& needle_length) const {
  if (single_[0] == nullptr) return nullptr;
  needle_length = slots_[0].run[0].size();
  return single_;
}

bool Base64Prefilter::may_match(const char* coded, std::size_t length) const {
  const auto find_first_needle = [](const char* text, std::size_t n, const ChunkNeedles& needles) -> const char* {
    for (std::size_t i = 0; i < n; ++i) {
      if (needles.holds_at(text + i, n - i)) return text + i;
    }
    return nullptr;
  };
  return may_match_with(coded, length, &::holds_any_of_three, find_first_needle);
}

bool holds_case_blind(const char* coded, std::size_t length, const StringNeedles& slot) {
  const std::size_t n = slot.run[0].size();
  for (std::size_t i = 0; i + n <= length; ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      // The first character is checked against both allowed forms before the full comparison.
      if ((coded[i] == slot.run[k][0] || coded[i] == slot.other[k][0]) && slot.holds_at(k, coded + i)) return true;
    }
  }
  return false;
}
