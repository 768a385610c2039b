/*
 * Provides one out-of-line, external copy of each byte search, each forwarding unchanged to
 * Finders<DefaultPolicy>. Finders inlines its members with internal linkage, so these wrappers
 * give callers outside the scan loops a single compiled version. They share that policy's answers.
 */
#include "search/simd/find_bytes.h"

#include "search/simd/finders.h"

namespace {
using Default = Finders<DefaultPolicy>;
}  // namespace

// An empty needle returns text, a text shorter than the needle returns nullptr, and a one-byte
// needle uses memchr; longer needles are anchored on their first and last bytes.
const char* find_bytes(const char* text, std::size_t length, const char* needle, std::size_t needle_length) {
  return Default::find_bytes(text, length, needle, needle_length);
}

const char* find_bytes_anchored(const char* text, std::size_t length, const char* needle, std::size_t needle_length,
                                std::size_t first, std::size_t second) {
  return Default::find_bytes_anchored(text, length, needle, needle_length, first, second);
}

bool holds_any_of_three(const char* text, std::size_t length, const char* const needles[3], std::size_t needle_length) {
  return Default::holds_any_of_three(text, length, needles, needle_length);
}

const char* find_bytes_or_line_end(const char* text, std::size_t length, const char* needle,
                                   std::size_t needle_length) {
  return Default::find_bytes_or_line_end(text, length, needle, needle_length);
}

const char* find_line_end_and_any_of_three(const char* text, std::size_t length, const char* const needles[3],
                                           std::size_t needle_length, bool& needle_before_end) {
  // The callee sets needle_before_end by reference on every path.
  return Default::find_line_end_and_any_of_three(text, length, needles, needle_length, needle_before_end);
}

const char* find_line_end_or_nul(const char* text, std::size_t length) {
  return Default::find_line_end_or_nul(text, length);
}
