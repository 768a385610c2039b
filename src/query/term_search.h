// Where a term occurs in a text (the message, case-folded when the query
// ignores case).
//
// A word occurs where its bytes are, with a boundary just before and just
// after: the start or end of the text, a character that is not a word
// character, or a byte that is not valid UTF-8 (word_class.h). A stem occurs
// where its bytes are with a boundary before; the occurrence runs on to the
// end of the word it starts, words as message_words.h counts them, so that it
// stops before a character of the scripts written without spaces. A phrase occurs as its first word, then for each
// further word one or more blanks (space or tab) and the word, with a
// boundary before the first and after the last. A term made only of the
// scripts written without spaces needs no boundary. No occurrence starts or
// ends inside a valid UTF-8 sequence of the text: a term's byte that is not
// valid UTF-8 stands for itself, not for a part of a character.
#pragma once

#include <cstddef>
#include <string_view>

#include "query/compiled_query.h"
#include "query/match_scratch.h"

// Finds the first occurrence of term in text that starts at or after from;
// false when there is none.
bool find_term(const QueryTerm& term, std::string_view text, std::size_t from, TextSpan& found);
