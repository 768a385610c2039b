#include "query/word_class.h"

#include <algorithm>
#include <iterator>

#include "text/utf8.h"

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

constexpr Range kWordRanges[] = {
#include "query/word_character_table.inc"
};

// The blocks listed in word_class.h, in the same order.
constexpr Range kUnspacedRanges[] = {
    {0x0E00, 0x0E7F},   {0x1100, 0x11FF},   {0x3005, 0x3007},   {0x3021, 0x3029},   {0x3031, 0x3035},
    {0x303B, 0x303C},   {0x3040, 0x309F},   {0x30A0, 0x30FF},   {0x3130, 0x318F},   {0x31F0, 0x31FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA960, 0xA97F},   {0xAC00, 0xD7AF},   {0xD7B0, 0xD7FF},
    {0xF900, 0xFAFF},   {0xFF66, 0xFF9F},   {0xFFA0, 0xFFDC},   {0x1AFF0, 0x1B16F}, {0x20000, 0x2A6DF},
    {0x2A700, 0x2EBEF}, {0x2F800, 0x2FA1F}, {0x30000, 0x323AF},
};

// Both lookups are binary searches, so each table must be sorted and its
// ranges disjoint; checked here so that a bad table cannot build.
template <std::size_t N>
constexpr bool sorted_and_disjoint(const Range (&ranges)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ranges[i].first > ranges[i].last) return false;
    if (i > 0 && !(ranges[i - 1].last < ranges[i].first)) return false;
  }
  return true;
}
static_assert(sorted_and_disjoint(kWordRanges), "word_character_table.inc must be sorted and disjoint");
static_assert(sorted_and_disjoint(kUnspacedRanges), "the unspaced blocks must be sorted and disjoint");

template <std::size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t c) {
  const Range* const end = std::end(ranges);
  const Range* const found =
      std::upper_bound(std::begin(ranges), end, c, [](char32_t v, const Range& r) { return v < r.first; });
  return found != std::begin(ranges) && c <= (found - 1)->last;
}

bool is_ascii_word(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}

}  // namespace

bool is_word_code_point(char32_t c) {
  if (c < 0x80) return is_ascii_word(static_cast<unsigned char>(c));
  return in_ranges(kWordRanges, c);
}

bool is_unspaced_code_point(char32_t c) { return c >= 0x0E00 && in_ranges(kUnspacedRanges, c); }

bool is_unspaced_text(std::string_view text) {
  if (text.empty()) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const std::size_t length = utf8_sequence_length(p, end);
    if (length == 0 || !is_unspaced_code_point(utf8_decode(p, length))) return false;
    p += length;
  }
  return true;
}

bool word_character_before(std::string_view text, std::size_t at) {
  if (at == 0) return false;
  const unsigned char last = static_cast<unsigned char>(text[at - 1]);
  if (last < 0x80) return is_ascii_word(last);
  // A valid sequence that ends at `at` starts with a lead byte, which no
  // valid sequence holds inside it, so reading forward from any earlier
  // point would find the same sequence.
  const char* const end = text.data() + at;
  for (std::size_t length = 2; length <= 4 && length <= at; ++length) {
    const char* const start = end - length;
    if (utf8_sequence_length(start, end) == length) return is_word_code_point(utf8_decode(start, length));
  }
  return false;
}

bool word_character_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  const unsigned char first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) return is_ascii_word(first);
  const char* const p = text.data() + at;
  const std::size_t length = utf8_sequence_length(p, text.data() + text.size());
  return length != 0 && is_word_code_point(utf8_decode(p, length));
}
