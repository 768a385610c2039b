// The word positions that NEAR counts with.
//
// The words of a text are its maximal runs of word characters (word_class.h),
// except that each character of the scripts written without spaces is a word
// by itself: "コーヒーを飲む" is seven words, "東京2020年" four (東, 京, 2020,
// 年). Words are numbered from 0 in text order.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "query/match_scratch.h"

// Sets out to the words of text, in order.
void split_words(std::string_view text, std::vector<TextSpan>& out);

// The words that a span of the text touches: [first, past_last), the words
// that end after span.begin and begin before span.end. A span that touches
// no word (one made only of punctuation) has first == past_last, the number
// of words before it.
struct WordRange {
  std::size_t first;
  std::size_t past_last;
};
WordRange word_range(const std::vector<TextSpan>& words, TextSpan span);
