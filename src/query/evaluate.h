// Whether a compiled query matches a text: the message, already case-folded
// when the query ignores case. NOT, AND and OR are the Boolean operators;
// A NEAR/n B holds when some occurrence of A and some occurrence of B do not
// overlap (as byte spans) and are at most n words apart, in either order. The
// distance between two such occurrences is the position of the first word of
// the later one minus the position of the last word of the earlier one
// (message_words.h), so adjacent words are 1 apart.
#pragma once

#include <string_view>

#include "query/compiled_query.h"
#include "query/match_scratch.h"

// Requires scratch.words_ready to be false when text is not the text of the
// previous call with this scratch (it then splits text into words if a NEAR
// needs them).
bool evaluate_query(const CompiledQuery& query, std::string_view text, MatchScratch& scratch);
