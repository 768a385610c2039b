// The classes of characters that a query's words are matched by.
//
// A word character is a Unicode letter, mark or decimal digit (general
// categories L*, M* and Nd, from word_character_table.inc, whose first lines
// name its Unicode version) or "_". Everything else, including bytes that are
// not valid UTF-8, ends a word.
//
// The scripts written without spaces are those whose text carries no word
// breaks for a whole-word match to find, so a term made only of their
// characters matches anywhere. They are these blocks, whole:
//   U+0E00-0E7F    Thai
//   U+1100-11FF    Hangul Jamo
//   U+3005-3007    the ideographic iteration mark 々, closing mark 〆 and number zero 〇
//   U+3021-3029    Hangzhou numerals
//   U+3031-3035    the vertical kana repeat marks
//   U+303B-303C    the vertical ideographic iteration mark 〻 and the masu mark 〼
//   U+3040-309F    Hiragana
//   U+30A0-30FF    Katakana (with the prolonged sound mark ー, U+30FC)
//   U+3130-318F    Hangul Compatibility Jamo
//   U+31F0-31FF    Katakana Phonetic Extensions
//   U+3400-4DBF    CJK Unified Ideographs Extension A
//   U+4E00-9FFF    CJK Unified Ideographs
//   U+A960-A97F    Hangul Jamo Extended-A
//   U+AC00-D7AF    Hangul Syllables
//   U+D7B0-D7FF    Hangul Jamo Extended-B
//   U+F900-FAFF    CJK Compatibility Ideographs
//   U+FF66-FF9F    Halfwidth Katakana (with the halfwidth prolonged sound mark, U+FF70)
//   U+FFA0-FFDC    Halfwidth Hangul
//   U+1AFF0-1B16F  Kana Extended-B, Kana Supplement, Kana Extended-A, Small Kana Extension
//   U+20000-2A6DF  CJK Unified Ideographs Extension B
//   U+2A700-2EBEF  CJK Unified Ideographs Extensions C, D, E and F
//   U+2F800-2FA1F  CJK Compatibility Ideographs Supplement
//   U+30000-323AF  CJK Unified Ideographs Extensions G and H
#pragma once

#include <cstddef>
#include <string_view>

// True for a letter, mark, decimal digit or "_".
bool is_word_code_point(char32_t c);

// True for a code point of the blocks above.
bool is_unspaced_code_point(char32_t c);

// True when text is not empty and every one of its characters is valid UTF-8
// and of the blocks above.
bool is_unspaced_text(std::string_view text);

// True when the character that ends just before text[at] is a word character.
// False at the start of the text and after a byte that is not part of a valid
// UTF-8 sequence. Requires at <= text.size().
bool word_character_before(std::string_view text, std::size_t at);

// True when the character that starts at text[at] is a word character; false
// at the end of the text and at a byte that does not start a valid sequence.
// Requires at <= text.size().
bool word_character_at(std::string_view text, std::size_t at);
