// A run of bytes in a text, and the merge of several into the fewest that
// cover the same bytes: where a query's terms hit a message, for marking it.
#pragma once

#include <cstddef>
#include <vector>

// Bytes [begin, end) of a text.
struct TextSpan {
  std::size_t begin;
  std::size_t end;
};

// Sorts spans by start and merges those that overlap or touch; empty spans
// are dropped.
void merge_text_spans(std::vector<TextSpan>& spans);
