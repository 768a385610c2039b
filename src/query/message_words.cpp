/*
 * Splits a text into word spans in one pass over its UTF-8 sequences, and maps a byte span to the
 * word indexes it touches with two binary searches over those spans, which come out sorted and
 * disjoint.
 */
#include "query/message_words.h"

#include <algorithm>

#include "query/word_class.h"
#include "text/utf8.h"

void split_words(std::string_view text, std::vector<TextSpan>& out) {
  out.clear();
  const char* const base = text.data();
  const char* const end = base + text.size();
  const char* p = base;
  bool in_run = false;  // the last word of out is still growing
  while (p != end) {
    std::size_t length = utf8_sequence_length(p, end);
    bool word = false;
    bool unspaced = false;
    // A byte that starts no valid sequence is taken as a one-byte non-word, and it ends any run.
    if (length == 0) {
      length = 1;
    } else {
      const char32_t c = utf8_decode(p, length);
      word = is_word_code_point(c);
      unspaced = word && is_unspaced_code_point(c);
    }
    const std::size_t at = static_cast<std::size_t>(p - base);
    if (!word) {
      in_run = false;
    } else if (unspaced) {
      out.push_back({at, at + length});
      in_run = false;
    } else if (in_run) {
      out.back().end = at + length;
    } else {
      out.push_back({at, at + length});
      in_run = true;
    }
    p += length;
  }
}

WordRange word_range(const std::vector<TextSpan>& words, TextSpan span) {
  // The first word whose end lies past span.begin: with words [0,3) and [4,7), span [5,6) gives
  // index 1.
  const auto first = std::upper_bound(words.begin(), words.end(), span.begin,
                                      [](std::size_t at, const TextSpan& w) { return at < w.end; });
  // Searching on from first, past_last is the first word that begins at or after span.end: [5,6)
  // gives 2, so the range is [1,2); a punctuation span [3,4) gives 1 for both.
  const auto past_last =
      std::lower_bound(first, words.end(), span.end, [](const TextSpan& w, std::size_t at) { return w.begin < at; });
  return {static_cast<std::size_t>(first - words.begin()), static_cast<std::size_t>(past_last - words.begin())};
}
