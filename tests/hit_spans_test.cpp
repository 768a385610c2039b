// Where a match's strings or query terms hit its message, for marking it
// (Query::hit_spans, QueryExpression::hit_spans), and the case folding that
// keeps the way back to the message as written (fold_case_mapped).
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "query/lexicon.h"
#include "query/query.h"
#include "search/query.h"
#include "text/case_fold.h"

namespace {

// The message with each span in brackets: "a [coffee] please".
template <typename Span>
std::string bracketed(const std::string& message, const std::vector<Span>& spans) {
  // Copies the gap before each span, then the span in brackets, with at marking where the last
  // span ended; it expects spans in order and not overlapping, as hit_spans gives them. For "a
  // coffee please" and one span {2, 8}, that is "a " + "[coffee]" + " please".
  std::string out;
  std::size_t at = 0;
  for (const Span& s : spans) {
    out += message.substr(at, s.begin - at) + "[" + message.substr(s.begin, s.end - s.begin) + "]";
    at = s.end;
  }
  return out + message.substr(at);
}

// One row of the table: the settings to compile, a message the query must match, and that message
// as bracketed() should mark it.
struct HitCase {
  const char* what;
  std::vector<std::string> strings;  // or
  const char* query;                 // nullptr: the strings
  // all_mode false is the any mode: a message holding one of the strings matches, and only the
  // strings it holds are marked.
  bool all_mode, ignore_case;
  std::string message;
  std::string marked;
};

// The query rows show whole words, stems, phrases, NOT and NEAR, and case folding that marks the
// bytes as written even when folding changes their length.
const HitCase kHits[] = {
    {"a string, every occurrence", {"tea"}, nullptr, true, false, "tea or tea", "[tea] or [tea]"},
    {"a string inside a word", {"tea"}, nullptr, true, false, "steam", "s[tea]m"},
    {"overlapping occurrences merge", {"aa"}, nullptr, true, false, "aaa b", "[aaa] b"},
    {"two strings, both marked", {"tea", "milk"}, nullptr, true, false, "milk in tea", "[milk] in [tea]"},
    {"any mode: those held", {"tea", "milk"}, nullptr, false, false, "milk only", "[milk] only"},
    {"touching strings merge", {"ab", "cd"}, nullptr, true, false, "xabcdx", "x[abcd]x"},
    {"case counts by default", {"Tea"}, nullptr, true, false, "Tea tea", "[Tea] tea"},
    {"in any case, as written",
     {"caf\xC3\xA9"},
     nullptr,
     true,
     true,
     "CAF\xC3\x89 Caf\xC3\xA9",
     "[CAF\xC3\x89] [Caf\xC3\xA9]"},
    {"Kelvin sign folds to one byte", {"k"}, nullptr, true, true, "\xE2\x84\xAA and k", "[\xE2\x84\xAA] and [k]"},
    {"sigma's forms", {"\xCF\x83"}, nullptr, true, true, "\xCE\xA3 \xCF\x82", "[\xCE\xA3] [\xCF\x82]"},
    {"bytes that are no UTF-8 stay", {"x"}, nullptr, true, true, "\xFFX\xFE", "\xFF[X]\xFE"},
    {"a query: whole words only", {}, "tea", true, false, "tea steam tea.", "[tea] steam [tea]."},
    {"a query: a stem runs to the word's end", {}, "bonus*", true, false, "bonuses, bonus", "[bonuses], [bonus]"},
    {"a query: a phrase", {}, "\"wire the money\"", true, false, "wire  the money now", "[wire  the money] now"},
    {"a query: OR, both marked", {}, "tea OR milk", true, false, "milk tea", "[milk] [tea]"},
    {"a query: not under NOT", {}, "tea AND NOT lunch", true, false, "tea time", "[tea] time"},
    {"a query: NOT NOT counts", {}, "NOT (NOT tea)", true, false, "tea time", "[tea] time"},
    {"a query: NEAR's words", {}, "coffee NEAR/3 bring", true, false, "bring the coffee", "[bring] the [coffee]"},
    {"a query in any case", {}, "CAF\xC3\x89", true, true, "un caf\xC3\xA9.", "un [caf\xC3\xA9]."},
    {"a query: scripts without spaces",
     {},
     "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC",
     true,
     false,
     "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC\xE3\x82\x92",
     "[\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC]\xE3\x82\x92"},
};

TEST(HitSpans, MarkWhatTheStringsOrTermsHit) {
  for (const HitCase& c : kHits) {
    SCOPED_TRACE(c.what);
    SearchSettings settings;
    // String k goes to slot k, so a row's strings fill the first slots; a query row sets no
    // strings.
    for (std::size_t k = 0; k < c.strings.size(); ++k) settings.search_strings[k] = c.strings[k];
    if (c.query != nullptr) settings.query = c.query;
    settings.all_mode = c.all_mode;
    settings.ignore_case = c.ignore_case;
    const auto query = compile_query(settings);
    // Asserted first: the spans are checked only for a message the query matches.
    ASSERT_TRUE(query->matches(c.message));
    // The stale span {1, 2} is there so that a result still holding it fails: hit_spans must
    // replace the vector's contents, not add to them.
    std::vector<MessageSpan> spans{{1, 2}};
    query->hit_spans(c.message, spans);
    EXPECT_EQ(bracketed(c.message, spans), c.marked);
  }
}

TEST(HitSpans, LexiconMarksTheLinesThatMatch) {
  // Each line of the lexicon is one query; the message matches when any line does, and only
  // matching lines mark their terms.
  auto parsed = parse_lexicon("tea\nNOT coffee\nmilk AND sugar\n", false);
  ASSERT_TRUE(std::holds_alternative<Lexicon>(parsed));
  const auto lexicon = std::make_shared<const Lexicon>(std::get<Lexicon>(std::move(parsed)));
  SearchSettings settings;
  settings.terms_file = "lexicon.txt";
  const auto query = compile_query(settings, lexicon);
  std::vector<MessageSpan> spans;
  const std::string message = "tea with milk, no sugar";
  ASSERT_TRUE(query->matches(message));
  query->hit_spans(message, spans);
  // milk AND sugar matches; NOT coffee matches too, and marks nothing.
  EXPECT_EQ(bracketed(message, spans), "[tea] with [milk], no [sugar]");
  // The spans vector is reused without clearing. Here "milk AND sugar" fails for want of sugar, so
  // milk stays unmarked, and only the line "tea" marks.
  const std::string only_tea = "tea, no milk";
  query->hit_spans(only_tea, spans);
  EXPECT_EQ(bracketed(only_tea, spans), "[tea], no milk");
}

TEST(HitSpans, ExpressionSpansAreSortedAndMerged) {
  // The phrase and the term b both hit "a b"; the result must be sorted by position and merged
  // into one span, with c first.
  auto compiled = compile_query_expression("\"a b\" OR b OR c", false);
  ASSERT_TRUE(std::holds_alternative<QueryExpression>(compiled));
  std::vector<TextSpan> spans;
  const std::string message = "c a b c";
  std::get<QueryExpression>(compiled).hit_spans(message, spans);
  EXPECT_EQ(bracketed(message, spans), "[c] [a b] [c]");
}

// Traced: {0,2} and {1,4} overlap into {0,4}; the empty {3,3} goes; {5,7} and {7,8} touch and
// become {5,8}; {10,12} stays.
TEST(MergeSpans, SortsMergesAndDropsEmpty) {
  std::vector<MessageSpan> spans{{5, 7}, {0, 2}, {3, 3}, {1, 4}, {7, 8}, {10, 12}};
  merge_text_spans(spans);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].begin, 0u);
  EXPECT_EQ(spans[0].end, 4u);
  EXPECT_EQ(spans[1].begin, 5u);
  EXPECT_EQ(spans[1].end, 8u);
  EXPECT_EQ(spans[2].begin, 10u);
  EXPECT_EQ(spans[2].end, 12u);
}

// The texts cover the empty string, ASCII, multibyte letters, a lone 0xFF byte, a cut-off sequence
// and a four-byte character.
TEST(FoldCaseMapped, FoldsAsFoldCaseAndMapsBack) {
  const std::string texts[] = {"",
                               "Plain ASCII",
                               "CAF\xC3\x89",
                               "\xE2\x84\xAA"
                               "elvin",
                               "\xFF\xC3 cut",
                               "\xE1\xBA\x9E \xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91",
                               "\xF0\x9F\x98\x80 emoji"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string plain;
    fold_case(text, plain);
    std::string mapped;
    std::vector<std::size_t> origin;
    fold_case_mapped(text, mapped, origin);
    EXPECT_EQ(mapped, plain);
    // origin holds, for each folded byte, the offset of the source byte it came from, plus one
    // last entry equal to the text's size, and never decreases.
    ASSERT_EQ(origin.size(), mapped.size() + 1);
    EXPECT_EQ(origin.back(), text.size());
    for (std::size_t k = 1; k < origin.size(); ++k) EXPECT_LE(origin[k - 1], origin[k]);
  }
  std::string folded;
  std::vector<std::size_t> origin;
  fold_case_mapped("\xE2\x84\xAAx", folded, origin);  // the Kelvin sign, three bytes, folds to "k"
  EXPECT_EQ(folded, "kx");
  // The Kelvin sign's three bytes give "k" from offset 0; "x" comes from offset 3; the end entry
  // is 4.
  EXPECT_EQ(origin, (std::vector<std::size_t>{0, 3, 4}));
}

// The strings' spans against the plainest reference: each byte is marked
// when some occurrence of some string covers it, and the spans are the runs
// of marked bytes (touching occurrences make one run). Random messages and
// strings over a small alphabet, so that they occur, overlap and touch often;
// in any case over ASCII letters, whose folding is their lower case.
TEST(HitSpans, StringsAgreeWithMarkingEveryCoveredByte) {
  // A fixed seed makes every round the same on each run, so a failure can be reproduced.
  std::mt19937 random(20261213);
  const std::string alphabet = "abAB ";
  // Lengths run from 1 to most, so no string or message is empty.
  auto text_of = [&](std::size_t most) {
    std::string text(1 + random() % most, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
  };
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // 3000 rounds, each with 1 to 3 strings of 1 to 3 characters and a message of 1 to 24
  // characters.
  for (int round = 0; round < 3000; ++round) {
    SearchSettings settings;
    const std::size_t count = 1 + random() % 3;
    std::vector<std::string> strings;
    for (std::size_t k = 0; k < count; ++k) strings.push_back(text_of(3));
    for (std::size_t k = 0; k < count; ++k) settings.search_strings[k] = strings[k];
    // In any mode a message holding none of the strings gives no spans, and the reference then
    // marks nothing either.
    settings.all_mode = false;
    settings.ignore_case = random() % 2 == 0;
    const std::string message = text_of(24);
    const auto query = compile_query(settings);
    std::vector<MessageSpan> spans;
    query->hit_spans(message, spans);
    // Lower-casing both sides stands in for folding, as every letter of the alphabet is ASCII.
    const std::string compared = settings.ignore_case ? lower(message) : message;
    std::vector<bool> covered(message.size(), false);
    for (const std::string& s : strings) {
      const std::string needle = settings.ignore_case ? lower(s) : s;
      // Searching again from at + 1 also finds overlapping occurrences: "aa" in "aaa" is found at
      // 0 and at 1, covering all three bytes.
      for (std::size_t at = compared.find(needle); at != std::string::npos; at = compared.find(needle, at + 1)) {
        for (std::size_t k = at; k < at + needle.size(); ++k) covered[k] = true;
      }
    }
    std::string want;
    std::string got;
    for (std::size_t k = 0; k < message.size(); ++k) want += covered[k] ? '^' : '.';
    got.assign(message.size(), '.');
    for (const MessageSpan& span : spans) {
      // Each span must be non-empty and inside the message before its bytes are marked.
      ASSERT_LT(span.begin, span.end);
      ASSERT_LE(span.end, message.size());
      for (std::size_t k = span.begin; k < span.end; ++k) got[k] = '^';
    }
    // Strictly less: touching spans must already be one span, so an end equal to the next begin
    // fails.
    for (std::size_t k = 1; k < spans.size(); ++k) ASSERT_LT(spans[k - 1].end, spans[k].begin);
    ASSERT_EQ(got, want) << "message '" << message << "', " << count << " strings, ignore_case "
                         << settings.ignore_case;
  }
}

}  // namespace
