// The query language: what a message must hold to match, compiled once and
// matched against each decoded message.
//
//   bonus              a whole word: not "bonuses" nor "rebonus". The word is
//                      a run of characters other than blanks (space, tab),
//                      quotes and parentheses; it matches where its text has a
//                      boundary just before and just after it: the start or
//                      end of the message, a character that is not a word
//                      character (a letter, mark or decimal digit, or "_"),
//                      or a byte that is not valid UTF-8. So "c++" matches in
//                      "c++ code" but not in "ac++" or "c++x".
//   コーヒー            a term made only of characters of the scripts written
//                      without spaces (Han, Hiragana, Katakana, Hangul, Thai;
//                      the blocks are listed in word_class.h) matches
//                      anywhere, as text: in "コーヒーを飲んで".
//   bonus*             a stem: a whole word that begins with "bonus". The "*"
//                      comes last, after at least 3 characters. For NEAR its
//                      occurrence is that word, as NEAR counts words: it ends
//                      before a character of the scripts without spaces, so in
//                      "bonus飲ん" bonus* and 飲ん are adjacent.
//   "wire the money"   a phrase: its words in that order, one or more blanks
//                      between them, a boundary before the first and after
//                      the last. \" and \\ inside stand for " and \. A phrase
//                      of one word is that word; a phrase whose words are all
//                      of the scripts written without spaces needs no
//                      boundary at either end, like a term of them.
//   A NEAR/n B         word, stem or phrase A and word, stem or phrase B within
//                      n words of each other (1 <= n <= 100), in either order:
//                      some occurrence of A and some occurrence of B that do
//                      not overlap and whose distance is at most n. The
//                      distance is the position of the first word of the later
//                      occurrence minus the position of the last word of the
//                      earlier one, so adjacent words are 1 apart. Words are
//                      counted as message_words.h says: runs of word
//                      characters, with each character of the scripts without
//                      spaces a word by itself.
//   NOT x, x AND y, x OR y, (x)
//                      the operators, written in capitals. Two terms side by
//                      side mean AND. NEAR binds tightest, then NOT, then AND,
//                      then OR; parentheses group. NOT lunch alone matches
//                      every message without lunch.
//
// Letter case: byte-exact unless compiled with ignore_case, which compares the
// Unicode simple case foldings (text/case_fold.h) of the query and the
// message, so É matches é and Σ, σ and ς match one another, but ß does not
// match "ss".
//
// Messages are matched as bytes, which need not be valid UTF-8. A byte of a
// query or a message that is not valid UTF-8 stands for itself: it matches
// that byte alone, never a part of a valid character, so "caf\xC3" does not
// match in "café".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "query/match_scratch.h"

struct CompiledQuery;

// Why a query does not compile, and the 1-based position, in characters, of
// where in it the fault lies (a byte that is not valid UTF-8 counts as one
// character). Shown as "invalid query: TEXT", then the reason and position.
struct QueryError {
  std::string reason;  // e.g. "a phrase without its closing quote"
  std::size_t position;
};

// What every message that a query matches holds as a byte substring, for a
// search that looks for literal bytes before it decodes anything. When
// required is false every message may match and alternatives is empty;
// otherwise each matching message holds at least one of the alternatives (none
// of them empty). With ignore_case the alternatives are case-folded: it is the
// folded message that holds one, so the caller must look for their case forms
// (text/case_fold.h's case_variants) in the message itself.
struct RequiredLiterals {
  bool required = false;
  std::vector<std::string> alternatives;
};

class QueryExpression {
 public:
  // Matches using buffers of the QueryExpression's own, so that one QueryExpression must not be
  // matched from two threads at once (copies are independent).
  bool matches(std::string_view message) const;
  // Matches using the caller's buffers: the call that allocates nothing once
  // scratch has grown to the longest message.
  bool matches(std::string_view message, MatchScratch& scratch) const;

  // Derived as follows: a word is itself, a stem its start, a phrase its
  // longest word; OR needs one of its branches' alternatives (nothing, if a
  // branch needs nothing); AND and NEAR take the branch whose alternatives are
  // least likely to occur (the longest shortest alternative); NOT needs
  // nothing.
  RequiredLiterals required_literals() const;

  bool ignore_case() const;

  // Where the expression's terms occur in message, as written (not folded),
  // for showing a match: every occurrence (find_term's, one after another)
  // of each term that is not under NOT (under an odd number of NOTs), sorted
  // by start, spans that overlap or touch merged. Meant for a message that
  // matches; it searches the message for every term, so a scan calls it only
  // for the records it prints.
  void hit_spans(std::string_view message, std::vector<TextSpan>& out) const;

 private:
  friend std::variant<QueryExpression, QueryError> compile_query_expression(std::string_view text, bool ignore_case);
  friend class Lexicon;
  explicit QueryExpression(std::shared_ptr<const CompiledQuery> compiled);

  std::shared_ptr<const CompiledQuery> compiled_;
  mutable MatchScratch scratch_;
};

// Compiles text (UTF-8; bytes that are not valid UTF-8 stand for themselves).
// These are errors: an empty query, an unbalanced parenthesis, empty
// parentheses, an operator without a term before or after it, a stem shorter
// than 3 characters, "*" not at the end of a word, NEAR without a distance
// from 1 to 100 (NEAR, NEAR/0, NEAR/101, NEAR/x), NEAR with something other
// than a word, stem or phrase on either side (a group, NOT, another NEAR), a
// phrase without its closing quote, an empty phrase, parentheses and NOT
// nested more than 200 deep.
std::variant<QueryExpression, QueryError> compile_query_expression(std::string_view text, bool ignore_case);
