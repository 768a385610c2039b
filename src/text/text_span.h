// A run of bytes in a text, and the merge of several into the fewest that
// cover the same bytes: where a query's terms hit a message, for marking it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Bytes [begin, end) of a text.
struct TextSpan {
  std::size_t begin;
  std::size_t end;
};

// Sorts spans by start and merges those that overlap or touch; empty spans
// are dropped.
void merge_text_spans(std::vector<TextSpan>& spans);

// Hands text over in order, piece by piece: to marked the pieces that spans
// cover, to plain those between them (empty ones too). spans are sorted and
// apart, as merge_text_spans leaves them; one that is empty, starts before
// the end of the one before or ends past text is passed over. spans may be
// null: all of text is plain.
template <class Plain, class Marked>
void for_each_marked_piece(std::string_view text, const std::vector<TextSpan>* spans, Plain plain, Marked marked) {
  std::size_t at = 0;
  if (spans != nullptr) {
    for (const TextSpan& span : *spans) {
      if (span.begin < at || span.end > text.size() || span.end <= span.begin) continue;
      plain(text.substr(at, span.begin - at));
      marked(text.substr(span.begin, span.end - span.begin));
      at = span.end;
    }
  }
  plain(text.substr(at));
}
