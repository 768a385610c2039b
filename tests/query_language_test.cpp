// The query language: which messages each query matches (whole words at every
// kind of boundary, stems, phrases, NOT, NEAR at its limits, precedence, the
// scripts without spaces, letter case, invalid UTF-8), the errors with their
// positions, NEAR against its definition pair by pair on random messages, the
// character classes and word positions underneath, the needles derived for the
// fast path (a table, and a randomized check that no matching message lacks
// them), lexicons (their lines, their errors, their limit, and
// their hits against each term's own match), and the checked-in
// word-character table against what its generator makes from the installed
// Unicode data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "query/lexicon.h"
#include "query/message_words.h"
#include "query/query.h"
#include "query/term_search.h"
#include "query/word_class.h"
#include "support/generated_table.h"
#include "text/case_fold.h"

namespace {

// Compiles with the given letter-case mode; on an error it records a non-fatal failure naming the
// reason and position, then returns the expression compiled from a fixed text without ignoring
// case, so the calling test goes on to its other cases while the failure already marks it.
QueryExpression compiled(std::string_view text, bool ignore_case) {
  std::variant<QueryExpression, QueryError> result = compile_query_expression(text, ignore_case);
  if (const QueryError* error = std::get_if<QueryError>(&result)) {
    ADD_FAILURE() << "\"" << text << "\" does not compile: " << error->reason << " at " << error->position;
    return std::get<QueryExpression>(compile_query_expression("compile-failed-placeholder", false));
  }
  // Moves the expression out of the variant, which is left unused afterwards.
  return std::get<QueryExpression>(std::move(result));
}

// ---- matching

enum Case { kExact, kIgnoreCase };

// One row of the match table: what labels the trace, letter_case picks the ignore_case argument of
// compiled(), and matches is the outcome both matches() overloads must give.
struct MatchCase {
  const char* what;
  std::string query;
  std::string message;
  Case letter_case;
  bool matches;
};

// Repeats the word, a blank after each, count times: words("x", 3) gives "x x x ". In the NEAR/100
// rows, "a " + words("x", 99) + "b" puts a at word 0 and b at word 100, a distance of exactly 100;
// with 100 x's, b moves to word 101.
std::string words(const char* word, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string(word) + " ";
  return out;
}

// A NEAR distance is the later operand's word index minus the earlier one's: in "a x y b", b is
// word 3 and a is word 0, so 3 is within NEAR/3 and "a x y z b" (4) is not. Punctuation is not a
// word, so "a, -- b" still counts as distance 1.
const MatchCase kMatches[] = {
    // Whole words, at every kind of boundary.
    {"inside a sentence", "bonus", "the bonus is paid", kExact, true},
    {"the whole message", "bonus", "bonus", kExact, true},
    {"at the start, punctuation after", "bonus", "bonus.", kExact, true},
    {"at the end, punctuation before", "bonus", "(bonus", kExact, true},
    {"a longer word", "bonus", "bonuses", kExact, false},
    {"a word ending with it", "bonus", "rebonus", kExact, false},
    {"digit after", "bonus", "bonus2", kExact, false},
    {"digit before", "bonus", "2bonus", kExact, false},
    {"_ after", "bonus", "bonus_x", kExact, false},
    {"_ before", "bonus", "x_bonus", kExact, false},
    {"hyphen between", "bonus", "pay-bonus-now", kExact, true},
    {"accented letter after", "bonus", u8"bonusé", kExact, false},
    {"accented letter before", "bonus", u8"ébonus", kExact, false},
    {"Greek letter before", "bonus", u8"αbonus", kExact, false},
    {"em dash after", "bonus", u8"bonus—paid", kExact, true},
    {"no-break space before", "bonus", u8"paid\u00A0bonus", kExact, true},
    {"combining mark after: a mark is a word character", "cafe", u8"cafe\u0301", kExact, false},
    {"Arabic-Indic digit after", "x", u8"x\u0663", kExact, false},
    {"superscript two after: not a decimal digit", "x", u8"x\u00B2", kExact, true},
    {"non-ASCII word", u8"café", u8"le café noir", kExact, true},
    {"non-ASCII word, longer in the message", u8"café", u8"cafés", kExact, false},
    {"Greek word", u8"λόγος", u8"ο λόγος είναι", kExact, true},
    {"Greek, a part of a word", u8"λόγ", u8"ο λόγος", kExact, false},
    {"number", "2020", "in 2020.", kExact, true},
    {"number, longer", "2020", "20201", kExact, false},
    {"punctuation in the term", "c++", "c++ code", kExact, true},
    {"punctuation in the term, letter before", "c++", "ac++", kExact, false},
    {"punctuation in the term, letter after", "c++", "c++x", kExact, false},
    {"a later occurrence is whole", "bonus", "bonuses and a bonus", kExact, true},
    {"Latin word beside kana", "cafe", u8"cafeです", kExact, false},

    // Scripts written without spaces.
    {"katakana with the prolonged sound mark", u8"コーヒー", u8"コーヒーを飲んで", kExact, true},
    {"katakana inside a longer run", u8"コーヒー", u8"アイスコーヒーです", kExact, true},
    {"kanji and hiragana in the middle", u8"飲ん", u8"コーヒーを飲んで", kExact, true},
    {"kanji at the start of a run", u8"東京", u8"東京都", kExact, true},
    {"the iteration mark", u8"時々", u8"今日は時々雨", kExact, true},
    {"Thai", u8"ไทย", u8"ภาษาไทยง่าย", kExact, true},
    {"Hangul syllables", u8"한국", u8"한국어를", kExact, true},
    {"halfwidth katakana", u8"ｺｰﾋｰ", u8"ｱｲｽｺｰﾋｰです", kExact, true},
    {"CJK extension B", u8"\U00020000", u8"x\U00020000\U00020001", kExact, true},
    {"absent", u8"コーヒー", u8"コーラを飲んで", kExact, false},
    {"mixed with digits: a whole word", u8"東京2020", u8"首都東京2020", kExact, false},
    {"mixed with digits, between brackets", u8"東京2020", u8"「東京2020」", kExact, true},

    // Stems.
    {"stem, longer word", "bonus*", "the bonuses.", kExact, true},
    {"stem, the word itself", "bonus*", "bonus", kExact, true},
    {"stem, not at a word's start", "bonus*", "rebonuses", kExact, false},
    {"stem, shorter word", "bonus*", "bonu", kExact, false},
    {"stem of three", "bon*", "bonjour", kExact, true},
    {"stem of three non-ASCII characters", u8"ééé*", u8"éééx", kExact, true},
    {"stem, ignoring case", "Bonus*", "BONUSES", kIgnoreCase, true},
    {"stem in a script without spaces: anywhere", u8"コーヒ*", u8"アイスコーヒーです", kExact, true},

    // Phrases.
    {"phrase", "\"wire the money\"", "please wire the money today", kExact, true},
    {"phrase, several blanks and a tab", "\"wire the money\"", "wire  the\t money", kExact, true},
    {"phrase, a comma between", "\"wire the money\"", "wire, the money", kExact, false},
    {"phrase, a line break between", "\"wire the money\"", "wire\nthe money", kExact, false},
    {"phrase, another order", "\"wire the money\"", "the wire money", kExact, false},
    {"phrase, longer last word", "\"wire the money\"", "wire the moneybags", kExact, false},
    {"phrase, longer first word", "\"wire the money\"", "rewire the money", kExact, false},
    {"phrase, blanks within the quotes", "\"  wire   the money \"", "wire the money", kExact, true},
    {"phrase, escaped quotes", "\"say \\\"hi\\\"\"", "they say \"hi\" now", kExact, true},
    {"phrase, escaped backslash", "\"C:\\\\temp dir\"", "in C:\\temp dir", kExact, true},
    {"phrase, a backslash that escapes nothing", "\"a\\b\"", "x a\\b y", kExact, true},
    {"phrase with punctuation in a word", "\"hello, world\"", "hello, world", kExact, true},
    {"phrase with punctuation, message without", "\"hello, world\"", "hello world", kExact, false},
    {"phrase of one word is a whole word", "\"bonus\"", "bonuses", kExact, false},
    {"phrase keeps * and operators as text", "\"AND bo*\"", "x AND bo* y", kExact, true},
    {"phrase ignoring case", "\"Wire The\"", "WIRE the", kIgnoreCase, true},
    {"phrase of one kana word: anywhere", u8"\"コーヒー\"", u8"アイスコーヒーです", kExact, true},
    {"phrase of words without spaces: anywhere", u8"\"東京 コーヒー\"", u8"都東京 コーヒーを", kExact, true},
    {"phrase mixing scripts keeps its boundaries", u8"\"コーヒ bonus\"", u8"アイスコーヒ bonus", kExact, false},
    {"phrase mixing scripts, at boundaries", u8"\"コーヒ bonus\"", u8"(コーヒ bonus)", kExact, true},

    // NOT.
    {"NOT alone, absent", "NOT lunch", "time for dinner", kExact, true},
    {"NOT alone, present", "NOT lunch", "time for lunch", kExact, false},
    {"NOT alone, only a longer word", "NOT lunch", "lunches", kExact, true},
    {"NOT alone, empty message", "NOT lunch", "", kExact, true},
    {"term and NOT, both", "bonus NOT lunch", "bonus at lunch", kExact, false},
    {"term and NOT, the term alone", "bonus NOT lunch", "bonus", kExact, true},
    {"NOT NOT", "NOT NOT lunch", "lunch", kExact, true},

    // NEAR.
    {"NEAR/1, adjacent", "a NEAR/1 b", "a b", kExact, true},
    {"NEAR/1, other order", "a NEAR/1 b", "b a", kExact, true},
    {"NEAR/1, one word between", "a NEAR/1 b", "a x b", kExact, false},
    {"NEAR/1, punctuation is not a word", "a NEAR/1 b", "a, -- b", kExact, true},
    {"NEAR/3 at exactly 3", "a NEAR/3 b", "a x y b", kExact, true},
    {"NEAR/3 at 4", "a NEAR/3 b", "a x y z b", kExact, false},
    {"NEAR/3 at exactly 3, other order", "a NEAR/3 b", "b x y a", kExact, true},
    {"NEAR/3 at 4, other order", "a NEAR/3 b", "b x y z a", kExact, false},
    {"NEAR, a far pair and a near pair", "a NEAR/2 b", "a x x x x b x a", kExact, true},
    {"NEAR, one operand missing", "a NEAR/5 b", "a x a", kExact, false},
    {"NEAR/100 at exactly 100", "a NEAR/100 b", "a " + words("x", 99) + "b", kExact, true},
    {"NEAR/100 at 101", "a NEAR/100 b", "a " + words("x", 100) + "b", kExact, false},
    {"NEAR counts whole words only", "a NEAR/1 b", "a xa b", kExact, false},
    {"NEAR with a phrase, from its last word", "\"wire the\" NEAR/2 money", "wire the big money", kExact, true},
    {"NEAR with a phrase, too far", "\"wire the\" NEAR/1 money", "wire the big money", kExact, false},
    {"NEAR with a phrase after, from its first word", "money NEAR/2 \"wire the\"", "money sent wire the", kExact, true},
    {"NEAR with a stem", "bonus* NEAR/1 paid", "bonuses paid", kExact, true},
    {"NEAR with a stem: its word ends before kanji", u8"bonu* NEAR/1 飲ん", u8"bonus飲ん", kExact, true},
    {"NEAR from a stem's word, not the kanji after it", u8"pay* NEAR/1 x", u8"pay東 x", kExact, false},
    {"NEAR with a stem ending in kanji: its word is done", u8"ab東* NEAR/1 京", u8"ab東京", kExact, true},
    {"NEAR of a term with itself needs two", "a NEAR/2 a", "a x a", kExact, true},
    {"NEAR of a term with itself, one occurrence", "a NEAR/2 a", "a x", kExact, false},
    {"NEAR, operands overlapping", "\"a b\" NEAR/5 b", "a b", kExact, false},
    {"NEAR, another occurrence not overlapping", "\"a b\" NEAR/5 b", "a b c b", kExact, true},
    {"NEAR in a script without spaces: each character a word", u8"コーヒー NEAR/2 飲ん", u8"コーヒーを飲んで", kExact,
     true},
    {"NEAR in a script without spaces, too far", u8"コーヒー NEAR/1 飲ん", u8"コーヒーを飲んで", kExact, false},
    {"NEAR ignoring case", "ALPHA NEAR/1 beta", "Beta alpha", kIgnoreCase, true},
    {"NEAR with punctuation only: between words", "+++ NEAR/1 ok", "ok +++", kExact, true},
    {"NEAR with punctuation only: a word between", "+++ NEAR/1 ok", "ok x +++", kExact, false},

    // Precedence and parentheses.
    {"OR looser than AND: the AND side", "a OR b c", "c b", kExact, true},
    {"OR looser than AND: the lone side", "a OR b c", "a", kExact, true},
    {"OR looser than AND: half the AND side", "a OR b c", "b", kExact, false},
    {"parentheses group the OR", "(a OR b) c", "a", kExact, false},
    {"parentheses group the OR, both", "(a OR b) c", "b c", kExact, true},
    {"explicit AND before OR", "a AND b OR c", "c", kExact, true},
    {"explicit AND before OR, half", "a AND b OR c", "a", kExact, false},
    {"NOT tighter than OR", "NOT a OR b", "a b", kExact, true},
    {"NOT tighter than OR, a alone", "NOT a OR b", "a", kExact, false},
    {"NOT tighter than AND", "NOT a b", "b", kExact, true},
    {"NOT tighter than AND, both", "NOT a b", "a b", kExact, false},
    {"NOT of a group", "NOT (a OR b)", "b", kExact, false},
    {"NOT of a group, neither", "NOT (a OR b)", "c", kExact, true},
    {"NEAR tighter than NOT", "NOT a NEAR/2 b", "a x x x b", kExact, true},
    {"NEAR tighter than NOT, near", "NOT a NEAR/2 b", "a b", kExact, false},
    {"NEAR tighter than OR", "x OR a NEAR/1 b", "b a", kExact, true},
    {"nested parentheses", "((a)) ((b OR c))", "c a", kExact, true},
    {"parentheses need no blanks", "(a)(b)", "a b", kExact, true},
    {"a phrase beside a word needs no blank", "a\"b\"", "b a", kExact, true},
    {"operators in small letters are words", "x and y", "x y", kExact, false},
    {"operators in small letters are words, present", "x and y", "y and x", kExact, true},
    {"NEAR in small letters is a word", "x near/1 y", "x near/1 y", kExact, true},

    // Letter case.
    {"exact: e acute against capital", u8"café", u8"CAFÉ", kExact, false},
    {"ignore case: e acute against capital", u8"café", u8"CAFÉ", kIgnoreCase, true},
    {"ignore case: capital in the query", u8"É", u8"é", kIgnoreCase, true},
    {"exact: ASCII case", "Bonus", "bonus", kExact, false},
    {"ignore case: sigma, final sigma", u8"σοφος", u8"ΣΟΦΟΣ", kIgnoreCase, true},
    {"ignore case: final sigma in the query", u8"ΣΟΦΟΣ", u8"σοφος", kIgnoreCase, true},
    {"exact: sigma and final sigma differ", u8"σοφος", u8"σοφοσ", kExact, false},
    {"ignore case: capital sharp s", u8"straße", u8"STRAẞE", kIgnoreCase, true},
    {"ignore case: simple folding, no ss", u8"straße", "STRASSE", kIgnoreCase, false},
    {"ignore case: the Kelvin sign", "kelvin", u8"\u212Aelvin", kIgnoreCase, true},

    // Bytes that are not valid UTF-8.
    {"invalid bytes around the word", "bonus", "\xFF\xFE bonus \xC0", kExact, true},
    {"invalid byte after: a boundary", "bonus", "bonus\xFF", kExact, true},
    {"truncated sequence before: a boundary", "bonus",
     "\xC3"
     "bonus",
     kExact, true},
    {"Latin-1 e acute before: a boundary", "bonus",
     "\xE9"
     "bonus",
     kExact, true},
    {"invalid byte in the query",
     "a\xFF"
     "b",
     "x a\xFF"
     "b y",
     kExact, true},
    {"ignore case with invalid bytes", "BONUS",
     "\xFF"
     "Bonus",
     kIgnoreCase, true},
    {"NEAR across invalid bytes", "a NEAR/1 b",
     "a\xFF\xFE"
     "b",
     kExact, true},
    // A byte of the query that is not valid UTF-8 stands for itself, not for
    // a part of a valid character of the message: an occurrence never starts
    // or ends inside one.
    {"a query's lone lead byte against a whole character", "caf\xC3", u8"le café noir", kExact, false},
    {"a query's lone continuation byte against a whole character",
     "\xA9"
     "x",
     u8"café\u00A9x \xC3\xA9x", kExact, false},
    {"a stem ending in a lone lead byte against a whole character", "caf\xC3*", u8"le café noir", kExact, false},
    {"a phrase ending in a lone lead byte against a whole character", "\"le caf\xC3\"", u8"le café noir", kExact,
     false},
    {"ignore case: a lone lead byte against a whole character", "CAF\xC3", u8"le CAFÉ noir", kIgnoreCase, false},
    {"a query's lone lead byte against the same lone byte", "caf\xC3", "le caf\xC3 noir", kExact, true},
};

// Each case is checked twice, once through the overload without a scratch and once through one
// scratch carried from case to case, so state left by an earlier query or message must not change
// a later answer.
TEST(QueryExpression, Matches) {
  MatchScratch shared;  // one scratch across every message, as a scan keeps it
  for (const MatchCase& c : kMatches) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.query + " in \"" + c.message + "\"");
    // compiled() records a failure of its own when a query in the table does not compile.
    const QueryExpression query = compiled(c.query, c.letter_case == kIgnoreCase);
    EXPECT_EQ(query.matches(c.message), c.matches);
    EXPECT_EQ(query.matches(c.message, shared), c.matches);
  }
}

TEST(QueryExpression, SameQueryAgainstMessagesInTurn) {
  // The scratch's word positions belong to one message: a NEAR must not use
  // those of the message before.
  const QueryExpression query = compiled("a NEAR/1 b", false);
  // The same scratch goes through every call below, so each answer shows that the positions of the
  // earlier message were dropped.
  MatchScratch scratch;
  EXPECT_TRUE(query.matches("a b", scratch));
  // a is word 0 and b is word 3, so the distance is 3, over the limit of 1.
  EXPECT_FALSE(query.matches("a x x b", scratch));
  // a is word 4 and b is word 5: positions start over for each message, and the distance here is
  // 1.
  EXPECT_TRUE(query.matches("x x x x a b", scratch));
  // b is absent, so NEAR fails even though a is present.
  EXPECT_FALSE(query.matches("a", scratch));
  // The operands may come in either order.
  EXPECT_TRUE(query.matches("b a", scratch));
}

// ---- errors

struct ErrorCase {
  // The query text; a std::string so that the nesting rows can be built from repetitions.
  std::string query;
  // Compared as text with the error's reason, so any change in wording breaks the row.
  const char* reason;
  // 1-based, counted in characters, and pointing at the first character of the token blamed: in
  // "bonus)" the closing parenthesis is the 6th character.
  std::size_t position;
};

// Shared by every row in which the distance after NEAR/ is missing, out of range or not a plain
// number.
const char* const kNearDistance = "NEAR needs a distance from 1 to 100, as in NEAR/5";
// Reported at the NEAR itself when an operand is a group, a NOT or another NEAR.
const char* const kNearOperands = "NEAR joins a word, stem or phrase on each side";

// Worked positions: in "a NEAR/2 b NEAR/2 c", "a NEAR/2 b " is 11 characters long, so the second
// NEAR is at 12. words("NOT", 201) puts the 201st NOT at 4 × 200 + 1 = 801, since each "NOT " is
// four characters. In "\xFF\xFE )" each invalid byte counts as one character, so the parenthesis
// is at 4.
const ErrorCase kErrors[] = {
    {"", "an empty query", 1},
    {" \t ", "an empty query", 1},
    {"(bonus", "an unbalanced parenthesis", 1},
    {"bonus)", "an unbalanced parenthesis", 6},
    {"(a OR (b)", "an unbalanced parenthesis", 1},
    {"a) (b", "an unbalanced parenthesis", 2},
    {"(", "an unbalanced parenthesis", 1},
    {"()", "empty parentheses", 1},
    {"a AND", "AND without a term after it", 3},
    {"AND a", "AND without a term before it", 1},
    {"a OR OR b", "OR without a term after it", 3},
    {"a OR", "OR without a term after it", 3},
    {"OR", "OR without a term before it", 1},
    {"(a AND) b", "AND without a term after it", 4},
    {"(OR a)", "OR without a term before it", 2},
    {"NOT", "NOT without a term after it", 1},
    {"a NOT", "NOT without a term after it", 3},
    {"a NOT OR b", "NOT without a term after it", 3},
    {"bo*", "a stem shorter than 3 characters", 1},
    {"*", "a stem shorter than 3 characters", 1},
    {u8"bonus éé*", "a stem shorter than 3 characters", 7},
    {"bo*nus", "* not at the end of a word", 3},
    {"bonus**", "* not at the end of a word", 6},
    {"a NEAR/0 b", kNearDistance, 3},
    {"a NEAR/101 b", kNearDistance, 3},
    {"a NEAR/x b", kNearDistance, 3},
    {"a NEAR/ b", kNearDistance, 3},
    {"a NEAR b", kNearDistance, 3},
    {"a NEAR/-1 b", kNearDistance, 3},
    {"a NEAR/1000 b", kNearDistance, 3},
    {"a NEAR/5x b", kNearDistance, 3},
    {"a NEAR/3", "NEAR without a term after it", 3},
    {"a NEAR/3 OR b", "NEAR without a term after it", 3},
    {"NEAR/3 b", "NEAR without a term before it", 1},
    {"(a) NEAR/3 b", kNearOperands, 5},
    {"a NEAR/3 (b)", kNearOperands, 3},
    {"a NEAR/3 NOT b", kNearOperands, 3},
    {"a NEAR/2 b NEAR/2 c", kNearOperands, 12},
    {"bonus \"wire", "a phrase without its closing quote", 7},
    {"\"wire the \\\"", "a phrase without its closing quote", 1},
    {"a \"\"", "an empty phrase", 3},
    {"\" \t \"", "an empty phrase", 1},
    // Positions count characters, not bytes.
    {u8"café (x", "an unbalanced parenthesis", 6},
    {u8"é AND", "AND without a term after it", 3},
    {u8"コーヒー )", "an unbalanced parenthesis", 6},
    {"\xFF\xFE )", "an unbalanced parenthesis", 4},
    // Nesting is bounded, so that no query can exhaust the stack.
    {std::string(201, '(') + "a" + std::string(201, ')'), "nested more than 200 deep", 201},
    {words("NOT", 201) + "a", "nested more than 200 deep", 801},
};

// Every row must fail to compile without ignoring case, and the reason and position must match
// exactly; ASSERT stops at a row that compiles, since there is no error to inspect.
TEST(QueryExpression, Errors) {
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE("query \"" + c.query + "\"");
    const std::variant<QueryExpression, QueryError> result = compile_query_expression(c.query, false);
    const QueryError* const error = std::get_if<QueryError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->reason, c.reason);
    EXPECT_EQ(error->position, c.position);
  }
}

// The accepted edges of the rules rejected above: NEAR/1 and NEAR/100, a distance with leading
// zeros, three-character stems whether ASCII or not (ééé is six bytes but three characters), a
// phrase and a stem as NEAR operands, and a lowercase near as a plain word.
TEST(QueryExpression, LimitsThatCompile) {
  for (const char* text :
       {"a NEAR/1 b", "a NEAR/100 b", "a NEAR/007 b", u8"ééé*", "bon*", "\"x\" NEAR/2 yyy*", "a near/5 b"}) {
    EXPECT_TRUE(std::holds_alternative<QueryExpression>(compile_query_expression(text, false))) << text;
  }
}

// NEAR by its definition, pair by pair: some occurrence of each, not
// overlapping, at most n words apart.
bool near_by_every_pair(const QueryTerm& left, const QueryTerm& right, std::size_t n, const std::string& text) {
  // The message is split into word spans once; word_range then turns each occurrence into word
  // indices over these spans.
  std::vector<TextSpan> words;
  split_words(text, words);
  // Collects every occurrence of a term by searching again one byte past each start, so
  // occurrences that overlap are all kept.
  const auto occurrences = [&](const QueryTerm& term) {
    std::vector<TextSpan> out;
    TextSpan found{};
    // find_term returns false once no occurrence starts at or after from, which ends the loop.
    for (std::size_t from = 0; find_term(term, text, from, found); from = found.begin + 1) out.push_back(found);
    return out;
  };
  for (const TextSpan& a : occurrences(left)) {
    for (const TextSpan& b : occurrences(right)) {
      // Operands may not share text: for "\"a b\" NEAR/5 b" in "a b", the only b lies inside the
      // phrase, so this pair is skipped.
      if (a.begin < b.end && b.begin < a.end) continue;
      // Only the start offsets order the pair, which is enough because pairs that overlap were
      // skipped above.
      const TextSpan& earlier = a.begin < b.begin ? a : b;
      const TextSpan& later = a.begin < b.begin ? b : a;
      // The last word of the earlier span is past_last - 1. Signed arithmetic matters for a span
      // that covers no word, such as "+": at the message start its past_last is 0, giving -1
      // rather than a wrapped value.
      const long last_of_earlier = static_cast<long>(word_range(words, earlier).past_last) - 1;
      // Example: in "wire the big money", the phrase "wire the" ends at word 1 and money is word
      // 3, so 3 - 1 = 2 is within NEAR/2. For "+++ NEAR/1 ok" in "ok +++", the punctuation lies
      // before word index 1, so 1 - 0 = 1 passes, while "ok x +++" gives 2 - 0 = 2 and fails.
      if (static_cast<long>(word_range(words, later).first) - last_of_earlier <= static_cast<long>(n)) return true;
    }
  }
  return false;
}

// Compares the compiled NEAR with the pair-by-pair definition above on random messages, for random
// pairs of operands and distances.
TEST(QueryExpression, NearAgreesWithEveryPair) {
  // The operand as written in the query, beside the term built by hand for the reference function.
  struct Operand {
    const char* text;
    QueryTerm term;
  };
  // "\"b  a\"" holds two blanks inside its quotes, while its term has just the two words.
  const Operand operands[] = {
      {"a", {TermKind::kWord, {"a"}, false}},
      {"b", {TermKind::kWord, {"b"}, false}},
      {"abc*", {TermKind::kStem, {"abc"}, false}},
      {"\"a b\"", {TermKind::kPhrase, {"a", "b"}, false}},
      {"\"b  a\"", {TermKind::kPhrase, {"b", "a"}, false}},
      {u8"コー", {TermKind::kWord, {u8"コー"}, true}},
      {"+", {TermKind::kWord, {"+"}, false}},
  };
  // Pieces overlap on purpose: abc and abcd exercise the stem abc* and whole-word limits, the kana
  // pieces are each split into single-character words, and + is punctuation that is never a word.
  const char* const pieces[] = {"a", "b", "abc", "abcd", u8"コー", u8"ヒー", "+", "x"};
  // The empty separator glues pieces together, as in "abca", so that occurrences inside longer
  // words come up often.
  const char* const separators[] = {" ", "  ", ", ", "", "\t"};
  // A fixed seed makes any failing round repeat on every run.
  std::mt19937 random(99);
  // Draws uniformly from 0 to n - 1; n is always a table size or a small constant, never 0.
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  int matched = 0, unmatched = 0;
  MatchScratch scratch;
  for (int round = 0; round < 3000; ++round) {
    const Operand& left = operands[pick(std::size(operands))];
    const Operand& right = operands[pick(std::size(operands))];
    // Distances from 1 to 4, small enough that both outcomes are common.
    const std::size_t n = 1 + pick(4);
    std::string message;
    // Zero to eleven pieces, so an empty message also occurs.
    for (std::size_t count = pick(12); count > 0; --count) {
      message += pieces[pick(std::size(pieces))];
      message += separators[pick(std::size(separators))];
    }
    // The query text puts the two operands around NEAR/n, with blanks.
    const std::string text = std::string(left.text) + " NEAR/" + std::to_string(n) + " " + right.text;
    const bool expected = near_by_every_pair(left.term, right.term, n, message);
    // One scratch across all rounds, as a scan keeps it; ASSERT stops at the first disagreement
    // and prints the query and the message.
    ASSERT_EQ(compiled(text, false).matches(message, scratch), expected) << text << " in \"" << message << "\"";
    // Counts the outcomes for the checks below.
    ++(expected ? matched : unmatched);
  }
  // Both outcomes common enough for the comparison to mean something.
  EXPECT_GT(matched, 200);
  // Both counts above 200 out of 3000 rounds keep the test from passing on a generator that yields
  // almost only one outcome.
  EXPECT_GT(unmatched, 200);
}

// ---- classes and word positions

struct ClassCase {
  // The code point under test.
  char32_t c;
  // Expected from is_word_code_point.
  bool word;
  // Expected from is_unspaced_code_point; as 0x30FB below shows, it does not imply that the code
  // point is a word character.
  bool unspaced;
};

// Letters, decimal digits (Nd), underscore and combining marks are word characters, while other
// numbers (No, Nl) are not. The unspaced scripts are kana, CJK ideographs, Thai and Hangul; the
// rows just outside or inside their ranges, such as 0xFF65 and 0x30FB, pin their limits.
const ClassCase kClasses[] = {
    {U'a', true, false},
    {U'Z', true, false},
    {U'0', true, false},
    {U'_', true, false},
    {U'-', false, false},
    {U' ', false, false},
    {0xE9, true, false},
    {0x3A3, true, false},
    {0x301, true, false},    // combining acute: a
                             // mark
    {0x663, true, false},    // Arabic-Indic digit three: Nd
    {0xB2, false, false},    // superscript two: No
    {0x2167, false, false},  // Roman numeral eight: Nl
    {0xFF10, true, false},   // fullwidth digit zero
    {0x30FC, true, true},    // ー
    {0x3005, true, true},    // 々
    {0x30A2, true, true},    // ア
    {0x3042, true, true},    // あ
    {0x4E00, true, true},    // 一
    {0x9FFF, true, true},    // the last of the CJK Unified block
    {0xFF70, true, true},    // halfwidth ー
    {0xFF66, true, true},    // halfwidth ヲ
    {0xFF65, false, false},  // halfwidth middle dot, just before the range
    {0x0E01, true, true},    // Thai ko kai
    {0x1100, true, true},    // Hangul choseong kiyeok
    {0xAC00, true, true},    // 가
    {0xF900, true, true},    // a compatibility ideograph
    {0x20000, true, true},   // CJK Extension B
    {0x3001, false, false},  // 、
    {0x30FB, false, true},   // ・ katakana middle dot: in the block, but punctuation
    {0x10FFFF, false, false},
};

// The hex code point goes into each failure message, since a char32_t would otherwise print as a
// number.
TEST(WordClass, CodePoints) {
  for (const ClassCase& c : kClasses) {
    EXPECT_EQ(is_word_code_point(c.c), c.word) << "U+" << std::hex << static_cast<unsigned long>(c.c);
    EXPECT_EQ(is_unspaced_code_point(c.c), c.unspaced) << "U+" << std::hex << static_cast<unsigned long>(c.c);
  }
}

// Kana in full width or half width counts as unspaced text; a run with ASCII digits, an empty
// string and a truncated sequence do not.
TEST(WordClass, UnspacedText) {
  EXPECT_TRUE(is_unspaced_text(u8"コーヒー"));
  EXPECT_TRUE(is_unspaced_text(u8"ｺｰﾋｰ"));
  EXPECT_FALSE(is_unspaced_text(u8"東京2020"));
  EXPECT_FALSE(is_unspaced_text(""));
  EXPECT_FALSE(is_unspaced_text("\xE3\x82"));  // コ cut short
}

// A byte offset into text, with the results expected from word_character_before and
// word_character_at.
struct BoundaryCase {
  std::string text;
  std::size_t at;
  bool before;
  bool at_word;
};

// Offsets are bytes: in u8"éa", é takes two bytes, so offset 2 falls between é and a and both
// sides are word characters. An offset inside é ("\xC3\xA9" at 1) sees no character on either
// side. A lone or stray byte, such as \xFF or \x82\xB3, is never a word character. In u8"a—b", the
// em dash takes bytes 1 to 3, so offset 4 is b with punctuation before it.
const BoundaryCase kBoundaries[] = {
    {"ab", 0, false, true},
    {"ab", 2, true, false},
    {"a b", 1, true, false},
    {u8"éa", 2, true, true},
    {u8"aé", 1, true, true},
    {"\xC3\xA9", 1, false, false},
    {"\xFF"
     "a",
     1, false, true},
    {"a\xFF", 1, true, false},
    {u8"コー", 3, true, true},
    {u8"a—b", 4, false, true},
    {"\xE3\x82\xB3", 3, true, false},
    {"\x82\xB3"
     "a",
     2, false, true},
};

// The trace shows the text and the offset, since many rows share a text.
TEST(WordClass, Boundaries) {
  for (const BoundaryCase& c : kBoundaries) {
    SCOPED_TRACE("\"" + c.text + "\" at " + std::to_string(c.at));
    EXPECT_EQ(word_character_before(c.text, c.at), c.before);
    EXPECT_EQ(word_character_at(c.text, c.at), c.at_word);
  }
}

// The text and the words split_words must find, in order.
struct SplitCase {
  std::string text;
  std::vector<std::string> words;
};

// Each kana or ideograph is a word on its own, but a run of ASCII digits next to them stays one
// word ("2020"); an em dash or an invalid byte ends a word without being one.
const SplitCase kSplits[] = {
    {"", {}},
    {"a, b_c  d2", {"a", "b_c", "d2"}},
    {u8"コーヒーを飲む", {u8"コ", u8"ー", u8"ヒ", u8"ー", u8"を", u8"飲", u8"む"}},
    {u8"東京2020年", {u8"東", u8"京", "2020", u8"年"}},
    {u8"café—noir", {u8"café", "noir"}},
    {"x\xFFy", {"x", "y"}},
};

// One vector is reused for every case, so each split_words call must replace its contents rather
// than add to them.
TEST(MessageWords, Split) {
  std::vector<TextSpan> spans;
  for (const SplitCase& c : kSplits) {
    SCOPED_TRACE("\"" + c.text + "\"");
    split_words(c.text, spans);
    std::vector<std::string> got;
    // Turns each span back into its bytes, so that a failure shows the words themselves.
    for (const TextSpan& s : spans) got.push_back(c.text.substr(s.begin, s.end - s.begin));
    EXPECT_EQ(got, c.words);
  }
}

// word_range gives every word that a span touches, as [first, past_last).
TEST(MessageWords, Range) {
  std::vector<TextSpan> spans;
  // Words at [0,2), [4,6) and [7,9).
  split_words("aa, bb cc", spans);  // words at [0,2) [4,6) [7,9)
  const struct {
    TextSpan span;
    // Expected word indices, first inclusive and past_last exclusive.
    std::size_t first, past_last;
  } cases[] = {
      {{0, 2}, 0, 1}, {{4, 9}, 1, 3}, {{1, 5}, 0, 2}, {{2, 4}, 1, 1}, {{9, 9}, 3, 3}, {{7, 8}, 2, 3},
  };
  // Worked rows: [1,5) touches aa and bb, giving 0 to 2. [2,4) lies in the gap between them and
  // gives the empty range 1..1, positioned at the next word. [9,9) at the end gives 3..3, past
  // every word.
  for (const auto& c : cases) {
    const WordRange range = word_range(spans, c.span);
    EXPECT_EQ(range.first, c.first) << c.span.begin << "-" << c.span.end;
    EXPECT_EQ(range.past_last, c.past_last) << c.span.begin << "-" << c.span.end;
  }
}

// ---- needles

struct LiteralsCase {
  // The query text compiled for the row.
  const char* query;
  // Picks the ignore_case argument of compiled().
  Case letter_case;
  // False when the query can match a message that holds none of its words (a NOT at the top, for
  // instance), so no literal filter is possible.
  bool required;
  // When required is true, every match holds one of these as plain bytes.
  std::vector<std::string> alternatives;  // sorted
};

// Worked rows: a phrase keeps one word, "money"; AND keeps one side, "bonus" over "ab", or the
// group ccc/dddd over a/bb; "x NOT yyyyy" keeps only x, since the NOT side is never required.
// "bonus OR bonuses OR rebonus" keeps only bonus, which lies inside the other two. With
// ignore_case the literals are folded, CAFÉ* becoming café.
const LiteralsCase kLiterals[] = {
    {"bonus", kExact, true, {"bonus"}},
    {"NOT lunch", kExact, false, {}},
    {"a OR NOT b", kExact, false, {}},
    {"bonus* OR wire", kExact, true, {"bonus", "wire"}},
    {"\"wire the money\"", kExact, true, {"money"}},
    {"ab AND bonus", kExact, true, {"bonus"}},
    {"x NOT yyyyy", kExact, true, {"x"}},
    {"(a OR bb) AND (ccc OR dddd)", kExact, true, {"ccc", "dddd"}},
    {"(aaa OR bbb) (ccc OR ddd OR eee)", kExact, true, {"aaa", "bbb"}},
    {"a NEAR/3 money", kExact, true, {"money"}},
    {"bonus OR bonuses OR rebonus", kExact, true, {"bonus"}},
    {"BONUS", kIgnoreCase, true, {"bonus"}},
    {u8"ΣΟΦΟΣ OR CAFÉ*", kIgnoreCase, true, {u8"café", u8"σοφοσ"}},
    {u8"コーヒー", kExact, true, {u8"コーヒー"}},
};

// Sorted before comparing, since the table fixes which alternatives come back but not their order.
TEST(QueryExpression, RequiredLiterals) {
  for (const LiteralsCase& c : kLiterals) {
    SCOPED_TRACE(c.query);
    const RequiredLiterals literals = compiled(c.query, c.letter_case == kIgnoreCase).required_literals();
    EXPECT_EQ(literals.required, c.required);
    std::vector<std::string> got = literals.alternatives;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.alternatives);
  }
}

// Random queries and messages over one small vocabulary, so that matches are
// common: whatever a query matches must hold one of its literals.
class RandomText {
 public:
  // A fixed seed makes the queries and messages the same on every run.
  explicit RandomText(unsigned seed) : random_(seed) {}

  // Zero to seven words, each followed by a separator. "\xFF" adds invalid UTF-8, "_" joins two
  // words into one, "\n" breaks phrases, and "" glues words together.
  std::string message() {
    static const char* const kSeparators[] = {" ", "  ", "\t", ", ", ".", "-", "\xFF", "_", "\n", ""};
    std::string out;
    const std::size_t count = pick(8);
    for (std::size_t i = 0; i < count; ++i) {
      out += kWords[pick(std::size(kWords))];
      out += kSeparators[pick(std::size(kSeparators))];
    }
    return out;
  }

  // At depth 0 or below, only cases 0 to 3 can be drawn, so the recursion stops. A word is drawn
  // twice as often as a stem or a phrase.
  std::string query(int depth) {
    switch (depth <= 0 ? pick(4) : pick(9)) {
      case 0:
      case 1: return word();
      case 2: return stem();
      case 3: return phrase();
      case 4: return "NOT " + query(depth - 1);
      case 5: return query(depth - 1) + " " + query(depth - 1);
      case 6: return "(" + query(depth - 1) + " OR " + query(depth - 1) + ")";
      // NEAR takes only a word, stem or phrase on each side, so these operands come from simple()
      // rather than from query().
      case 7: return simple() + " NEAR/" + std::to_string(1 + pick(4)) + " " + simple();
      default: return "(" + query(depth - 1) + ") AND " + query(depth - 1);
    }
  }

 private:
  // Case and sigma variants of the same words make ignore_case change outcomes; "x_y" is one word,
  // and "12" is a number.
  static constexpr const char* kWords[] = {"ab",     "abc",        "bonus", "bonuses", "Bonus",   u8"é",    u8"É",
                                           u8"étéé", u8"コーヒー", "x_y",   "12",      u8"ΣΟΦΟΣ", u8"σοφος"};

  // Uniform from 0 to n - 1; n is always a table size or a small constant above zero.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::string word() { return kWords[pick(std::size(kWords))]; }
  // Every stem has at least three characters, the shortest that compiles.
  std::string stem() {
    static const char* const kStems[] = {"bonu*", "abc*", "Bon*", u8"été*", u8"コーヒ*", u8"σοφ*"};
    return kStems[pick(std::size(kStems))];
  }
  // A phrase of one to three words.
  std::string phrase() {
    std::string out = "\"" + word();
    for (std::size_t n = pick(3); n > 0; --n) out += " " + word();
    return out + "\"";
  }
  std::string simple() {
    const std::size_t kind = pick(3);
    return kind == 0 ? word() : kind == 1 ? stem() : phrase();
  }

  // Shared by every draw, so the order of calls fixes the text that is produced.
  std::mt19937 random_;
};

// A plain substring search, not a whole-word one, matching the promise checked below that a match
// holds one of the literals as bytes.
bool holds_one(const std::string& text, const std::vector<std::string>& literals) {
  return std::any_of(literals.begin(), literals.end(),
                     [&](const std::string& literal) { return text.find(literal) != std::string::npos; });
}

// 300 messages are made once, then checked against 300 random queries in each letter-case mode.
TEST(QueryExpression, RequiredLiteralsAreInEveryMatch) {
  RandomText random(20261213);
  std::vector<std::string> messages;
  for (int i = 0; i < 300; ++i) messages.push_back(random.message());
  for (const bool ignore_case : {false, true}) {
    int matched = 0, unmatched = 0, filtered = 0;
    // Reused for each folded message.
    std::string folded;
    for (int q = 0; q < 300; ++q) {
      const std::string text = random.query(3);
      const QueryExpression query = compiled(text, ignore_case);
      const RequiredLiterals literals = query.required_literals();
      for (const std::string& message : messages) {
        // Unmatched messages count only toward the balance check at the end.
        if (!query.matches(message)) {
          ++unmatched;
          continue;
        }
        ++matched;
        // Queries without required literals cannot break the promise, so only matches that have
        // literals count as filtered.
        if (!literals.required) continue;
        ++filtered;
        // With ignore_case the literals are folded: the folded message holds one.
        if (ignore_case) fold_case(message, folded);
        // ASSERT stops at the first match that lacks all of the literals, printing the query and
        // the message.
        ASSERT_TRUE(holds_one(ignore_case ? folded : message, literals.alternatives))
            << "query " << text << " matches \"" << message << "\" without any of its literals";
      }
    }
    // The check above means something only if both outcomes, and filtered
    // matches, were common.
    EXPECT_GT(matched, 1000) << "ignore_case " << ignore_case;
    EXPECT_GT(unmatched, 1000) << "ignore_case " << ignore_case;
    // Filtered matches must be common too, or the promise would hardly have been tested.
    EXPECT_GT(filtered, 1000) << "ignore_case " << ignore_case;
  }
}

// ---- lexicons

struct TermLine {
  // The term's text, exactly as it appears on its line.
  std::string text;
  // The 1-based line number, counting comments and blank lines.
  std::size_t line;
  // Needed so that EXPECT_EQ can compare vectors of terms.
  bool operator==(const TermLine& o) const { return text == o.text && line == o.line; }
};

// Lets gtest print a failing vector as line:text pairs.
std::ostream& operator<<(std::ostream& out, const TermLine& t) { return out << t.line << ":" << t.text; }

struct LexiconCase {
  const char* what;
  std::string bytes;
  std::vector<TermLine> terms;
};

const LexiconCase kLexicons[] = {
    {"LF", "bonus\nwire*\n", {{"bonus", 1}, {"wire*", 2}}},
    {"byte-order mark and CR LF",
     "\xEF\xBB\xBF"
     "bonus\r\nwire*\r\n",
     {{"bonus", 1}, {"wire*", 2}}},
    {"no line end at the end", "a\nb", {{"a", 1}, {"b", 2}}},
    {"LF and CR LF mixed", "a\r\nb\nc\r\n", {{"a", 1}, {"b", 2}, {"c", 3}}},
    {"comments and blank lines",
     "# money words\n\nbonus\n   \n\t\r\n#\"wire\n\"wire the money\"\n",
     {{"bonus", 3}, {"\"wire the money\"", 7}}},
    {"a comment right after the byte-order mark", "\xEF\xBB\xBF# list\nx\n", {{"x", 2}}},
    {"# after a blank is a query", " #tag\n", {{" #tag", 1}}},
    {"text kept as written", "  a   OR b  \n", {{"  a   OR b  ", 1}}},
    {"empty", "", {}},
    {"only a byte-order mark", "\xEF\xBB\xBF", {}},
    {"only comments", "# a\n#b\r\n", {}},
};

// Parsed without ignoring case; ASSERT prints the error's reason when a valid lexicon is refused.
TEST(Lexicon, Parses) {
  for (const LexiconCase& c : kLexicons) {
    SCOPED_TRACE(c.what);
    std::variant<Lexicon, LexiconError> result = parse_lexicon(c.bytes, false);
    const Lexicon* const lexicon = std::get_if<Lexicon>(&result);
    ASSERT_NE(lexicon, nullptr) << std::get<LexiconError>(result).reason;
    std::vector<TermLine> got;
    for (const LexiconTerm& term : lexicon->terms()) got.push_back({term.text, term.line});
    EXPECT_EQ(got, c.terms);
  }
}

struct LexiconErrorCase {
  const char* what;
  std::string bytes;
  std::size_t line;
  const char* reason;
  std::size_t position;
};

const LexiconErrorCase kLexiconErrors[] = {
    {"a bad query", "bonus\n\n(wire\n", 3, "an unbalanced parenthesis", 1},
    {"line numbers count comments, blank lines and CR LF", "\xEF\xBB\xBF# c\r\n\r\nok\r\na bo*\r\n", 4,
     "a stem shorter than 3 characters", 3},
    {"a phrase left open", "ok\n\"open\n", 2, "a phrase without its closing quote", 1},
    {"not valid UTF-8", "a\nb\xFF\n", 2, "not valid UTF-8", 2},
    {"Latin-1 text", "ok\ncaf\xE9\r\n", 2, "not valid UTF-8", 4},
};

// ASSERT stops when a row parses, since there is no error to inspect.
TEST(Lexicon, Errors) {
  for (const LexiconErrorCase& c : kLexiconErrors) {
    SCOPED_TRACE(c.what);
    const std::variant<Lexicon, LexiconError> result = parse_lexicon(c.bytes, false);
    const LexiconError* const error = std::get_if<LexiconError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, c.line);
    EXPECT_EQ(error->reason, c.reason);
    EXPECT_EQ(error->position, c.position);
  }
}

TEST(Lexicon, AtMostTenThousandTerms) {
  std::string bytes = "# numbered terms\n";
  for (int i = 1; i <= 10000; ++i) bytes += "t" + std::to_string(i) + "\n";
  bytes += "# the end\n\n";
  std::variant<Lexicon, LexiconError> full = parse_lexicon(bytes, false);
  ASSERT_TRUE(std::holds_alternative<Lexicon>(full));
  // Exactly 10000 terms are still accepted, and the trailing comment and blank line add no term.
  EXPECT_EQ(std::get<Lexicon>(full).terms().size(), 10000u);
  EXPECT_EQ(std::get<Lexicon>(full).terms().back().line, 10001u);

  // After the terms come "# the end" on 10002 and the blank line on 10003.
  bytes += "one_more\n";  // line 10,004
  const std::variant<Lexicon, LexiconError> over = parse_lexicon(bytes, false);
  const LexiconError* const error = std::get_if<LexiconError>(&over);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->line, 10004u);
  // The error is reported at the line of the term that goes over the limit.
  EXPECT_EQ(error->reason, "more than 10000 terms");
}

// The message, its letter-case mode, and the indices of the terms that must hit, in ascending
// order.
struct HitsCase {
  std::string message;
  Case letter_case;
  std::vector<std::size_t> hits;
};

// Terms 0 to 7 of the lexicon below.
const char* const kHitsLexicon =
    "bonus\n"
    "wire*\n"
    "\"wire the money\"\n"
    "NOT lunch\n"
    "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC\n"  // コーヒー
    "a NEAR/2 b\n"
    "Caf\xC3\xA9 OR tea\n"  // Café OR tea
    "x\n";

// Worked rows: the empty message hits only NOT lunch (3). "wiring" does not start with "wire", so
// wire* misses and only 3 hits. In "a z b lunch", b is two words after a, so NEAR/2 (5) hits while
// NOT lunch fails. In "a z y b" the distance is 3, too far. CAFÉ hits term 6 only when case is
// ignored.
const HitsCase kHits[] = {
    {"", kExact, {3}},
    {"lunch", kExact, {}},
    {"bonus at lunch", kExact, {0}},
    {"please wire the money", kExact, {1, 2, 3}},
    {"wiring the money", kExact, {3}},
    {u8"アイスコーヒー", kExact, {3, 4}},
    {"a z b lunch", kExact, {5}},
    {"a z y b", kExact, {3}},
    {u8"Café", kExact, {3, 6}},
    {u8"CAFÉ", kExact, {3}},
    {u8"CAFÉ", kIgnoreCase, {3, 6}},
    {"BONUS X tea", kIgnoreCase, {0, 3, 6, 7}},
    {"BONUS X tea", kExact, {3, 6}},
};

// Both lexicons come from the same bytes, one parsed with ignore_case and one without.
TEST(Lexicon, FindHits) {
  const Lexicon exact = std::get<Lexicon>(parse_lexicon(kHitsLexicon, false));
  const Lexicon folded = std::get<Lexicon>(parse_lexicon(kHitsLexicon, true));
  // Eight terms confirm that every line of kHitsLexicon became exactly one term.
  ASSERT_EQ(exact.terms().size(), 8u);
  LexiconScratch scratch;  // shared by both lexicons and every message
  // Reused across messages, so find_hits must replace its contents each time.
  std::vector<std::size_t> hits;
  for (const HitsCase& c : kHits) {
    SCOPED_TRACE("\"" + c.message + "\"" + (c.letter_case == kIgnoreCase ? " ignoring case" : ""));
    (c.letter_case == kIgnoreCase ? folded : exact).find_hits(c.message, hits, scratch);
    EXPECT_EQ(hits, c.hits);
  }
}

TEST(Lexicon, HitsAreTheTermsThatMatch) {
  // The literal filter must not drop a term that matches: the hits of random
  // lexicons equal what each term's own matches() says.
  RandomText random(7);
  std::vector<std::string> messages;
  for (int i = 0; i < 300; ++i) messages.push_back(random.message());
  for (const bool ignore_case : {false, true}) {
    std::string bytes;
    // A generated query never holds a line break, never begins with # and is never blank, so each
    // line yields exactly one term, as the ASSERT below relies on.
    for (int i = 0; i < 200; ++i) bytes += random.query(2) + "\n";
    const Lexicon lexicon = std::get<Lexicon>(parse_lexicon(bytes, ignore_case));
    ASSERT_EQ(lexicon.terms().size(), 200u);
    LexiconScratch scratch;
    std::vector<std::size_t> hits;
    std::size_t total = 0;
    for (const std::string& message : messages) {
      std::vector<std::size_t> expected;
      for (std::size_t t = 0; t < lexicon.terms().size(); ++t) {
        // The reference: each term's own matches(), checked one term at a time without any literal
        // filter.
        if (lexicon.terms()[t].query.matches(message)) expected.push_back(t);
      }
      lexicon.find_hits(message, hits, scratch);
      // Hits must equal the reference exactly, in order and without duplicates.
      ASSERT_EQ(hits, expected) << "message \"" << message << "\", ignore_case " << ignore_case;
      total += hits.size();
    }
    // More than 1000 hits over 300 messages shows the comparison was not made mostly on empty
    // lists.
    EXPECT_GT(total, 1000u) << "ignore_case " << ignore_case;  // hits were common enough to mean something
  }
}

// ---- the checked-in table

TEST(WordCharacterTable, IsWhatTheGeneratorMakesNow) {
  // Every path is relative to LOGSIFT_SOURCE_DIR except the Unicode data file, which is an
  // absolute system path, so the outcome depends on the Unicode data installed on the machine
  // running the test.
  expect_generated_table(LOGSIFT_SOURCE_DIR, "tools/make-word-characters", "/usr/share/unicode/UnicodeData.txt",
                         "src/query/word_character_table.inc");
}

}  // namespace
