// The query language against its plainest evaluation (reference/
// reference_query.h), on random queries and messages: the two must agree on
// which queries are valid and on which messages each matches, exactly and
// ignoring letter case; a lexicon's hits must be its terms' matches. The seed
// is fixed; LOGSIFT_QUERY_SEED sets another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "query/lexicon.h"
#include "query/query.h"
#include "reference/reference_query.h"

namespace {

const char* const kUnicodeFolder = "/usr/share/unicode";

// Reads LOGSIFT_QUERY_SEED as a decimal number with strtoul, so text that is not a number gives
// seed 0 and values beyond 32 bits wrap in the cast; without the variable the fixed seed is used,
// and every failure report prints the seed to rerun.
std::uint32_t seed() {
  const char* text = std::getenv("LOGSIFT_QUERY_SEED");
  return text != nullptr ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : 20261213u;
}

// Spells each byte as two lowercase hex digits, space separated, so reports show stray and control
// bytes exactly; for example "a\xFF" gives "61 ff", and an empty string gives an empty result.
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Words of every script the language treats apart, in several letter cases,
// with digits, "_" and punctuation; messages are made of the same.
const char* const kWords[] = {
    "bonus",
    "bonuses",
    "Bonus",
    "BONUS",
    "bon",
    "pay",
    "paid",
    "a",
    "b",
    "x",
    "wire",
    "the",
    "money",
    u8"café",
    u8"CAFÉ",
    u8"cafe\u0301",
    u8"éclair",
    u8"Éé",
    u8"ééé",
    u8"σοφος",
    u8"ΣΟΦΟΣ",
    u8"σοφοσ",
    u8"Σς",
    u8"λόγος",
    u8"ΛΌΓΟΣ",
    u8"コーヒー",
    u8"コーヒ",
    u8"ー",
    u8"飲ん",
    u8"を",
    u8"東京",
    u8"東京2020",
    u8"ｺｰﾋｰ",
    u8"・",
    u8"straße",
    u8"STRAẞE",
    "STRASSE",
    u8"\u212Aelvin",
    "kelvin",
    "2020",
    "42",
    "_",
    "a_b",
    "x_",
    "c++",
    "+++",
    "-",
    "...",
    "a-b",
    "say\"hi\"",
    "C:\\temp",
    "\\",
    "a\xFF"
    "b",
    "\xFE",
};

// A space appears three times so it is the likeliest pick; the empty entry glues two words
// together, and some entries are bytes that do not form complete UTF-8.
const char* const kSeparators[] = {
    " ",    " ",    " ",        "  ", "\t", " \t ", ", ", ",",        ".",   "-",
    "\xFF", "\xC3", "\xE3\x82", "\n", "",   "(",    ") ", u8"\u00A0", u8"—", "\"",
};

// Pool for the stray leading or trailing operator that query() adds now and then.
const char* const kOperators[] = {"AND", "OR", "NOT", "NEAR/1", "NEAR/2", "NEAR/3", "NEAR/007", "NEAR/100"};

class Random {
 public:
  explicit Random(std::uint32_t s) : engine_(s) {}
  // Uniform over 0 to n - 1; n must be at least 1, since n - 1 wraps around for zero.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_); }
  // pick(100) yields 0 to 99, so percent 0 is never true and 100 always is.
  bool chance(int percent) { return pick(100) < static_cast<std::size_t>(percent); }
  template <typename T, std::size_t N>
  const T& one_of(const T (&items)[N]) {
    // N is deduced from the array reference, so this takes only real arrays, not pointers.
    return items[pick(N)];
  }

 private:
  std::mt19937 engine_;
};

// Random queries: mostly well formed, now and then with a fault that makes
// them invalid (a short stem, a bad distance, a stray operator or
// parenthesis, a phrase left open).
class QueryMaker {
 public:
  // The engine is held by reference and shared with message() and scrambled_query(), so the order
  // of all calls fixes what a seed produces, and the Random must outlive the maker.
  explicit QueryMaker(Random& random) : r_(random) {}

  // The words of the queries made since the last call, for messages that
  // hold them more often than chance would.
  std::vector<std::string> take_used() {
    std::vector<std::string> out;
    // Swapping leaves used_ empty, so each batch holds only the words since the last call.
    out.swap(used_);
    return out;
  }

  std::string query(int depth = 0) {
    std::string out = unary(depth);
    // Each further part is added with 40% chance, joined by AND, OR, a space or nothing; the empty
    // join sets two parts side by side with no space between them.
    while (r_.chance(40)) {
      const std::size_t join = r_.pick(4);
      out += join == 0 ? " AND " : join == 1 ? " OR " : join == 2 ? " " : "";
      out += unary(depth);
    }
    // About 3% of queries get a stray operator at one end, and 2% a lone parenthesis next, the
    // deliberate faults.
    if (r_.chance(3)) out = r_.chance(50) ? r_.one_of(kOperators) + (" " + out) : out + " " + r_.one_of(kOperators);
    if (r_.chance(2)) out += r_.chance(50) ? ")" : "(";
    return out;
  }

 private:
  std::string unary(int depth) {
    // NOT does not raise depth, so NOT chains are limited only by chance; parentheses stop nesting
    // at depth 3 because the inner query gets depth + 1.
    if (r_.chance(15)) return "NOT " + unary(depth);
    if (depth < 3 && r_.chance(12)) return "(" + query(depth + 1) + ")";
    std::string out = term();
    // A quarter of terms become a NEAR pair of two terms.
    if (r_.chance(25)) out += " " + distance() + " " + term();
    return out;
  }

  std::string distance() {
    // The well-formed distances below stay within 1 to 100, mostly 1 to 4; 5% of distances come
    // from this faulty list instead.
    static const char* const kFaulty[] = {"NEAR", "NEAR/0", "NEAR/101", "NEAR/x", "NEAR/", "NEAR/5x"};
    if (r_.chance(5)) return r_.one_of(kFaulty);
    return "NEAR/" + std::to_string(1 + r_.pick(r_.chance(80) ? 4 : 100));
  }

  std::string term() {
    // Kinds 0 to 4 give a word (50%), 5 and 6 a starred stem (20%), 7 to 9 a phrase (30%).
    const std::size_t kind = r_.pick(10);
    if (kind < 5) return word();
    if (kind < 7) {
      std::string stem = r_.one_of(kWords);
      // The whole word is recorded before cutting, so messages can hold words the stem begins.
      used_.push_back(stem);
      // 70% of stems are cut to 1 to 5 characters, which can make them short; the rest star the
      // whole word.
      if (r_.chance(70)) stem = cut(stem);
      return stem + "*";
    }
    return phrase();
  }

  // A word written as a query word: characters the query syntax keeps for
  // itself are left out.
  std::string word() {
    std::string out;
    used_.push_back(r_.one_of(kWords));
    for (const char c : used_.back()) {
      // Only quotes and parentheses are dropped; backslashes and other punctuation stay in the
      // word.
      if (c != '"' && c != '(' && c != ')') out += c;
    }
    // Guards against a word made only of dropped characters, so a term is never empty.
    return out.empty() ? "x" : out;
  }

  // The first few characters of a word (counting each UTF-8 sequence once).
  std::string cut(const std::string& word) {
    std::size_t characters = 1 + r_.pick(5);
    std::size_t at = 0;
    while (at < word.size() && characters > 0) {
      ++at;
      while (at < word.size() && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) ++at;
      --characters;
    }
    return word.substr(0, at);
  }

  std::string phrase() {
    std::string out = "\"";
    const std::size_t count = 1 + r_.pick(3);
    for (std::size_t i = 0; i < count; ++i) {
      // Later words are preceded by a space or " \t "; the first gets leading whitespace 10% of
      // the time.
      if (i > 0 || r_.chance(10)) out += r_.chance(80) ? " " : " \t ";
      used_.push_back(r_.one_of(kWords));
      for (const char c : used_.back()) {
        // Every quote inside the phrase is preceded by a backslash, but a backslash only 70% of
        // the time, so both parsers also see lone backslashes.
        if (c == '"' || (c == '\\' && r_.chance(70))) out += '\\';
        out += c;
      }
    }
    if (r_.chance(10)) out += " ";
    // 2% of phrases are left without a closing quote, the open phrase fault.
    if (!r_.chance(2)) out += "\"";
    return out;
  }

  Random& r_;
  std::vector<std::string> used_;
};

// A message of the vocabulary's words, half of them, when used is not
// empty, from the query's own.
std::string message(Random& r, const std::vector<std::string>& used) {
  // 4% of messages are empty; the rest hold 1 to 8 words, with optional separators at either end.
  if (r.chance(4)) return "";
  std::string out;
  if (r.chance(30)) out += r.one_of(kSeparators);
  const std::size_t count = 1 + r.pick(8);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += r.one_of(kSeparators);
    // With query words at hand, half the words come from them, so matches are common enough.
    out += !used.empty() && r.chance(50) ? used[r.pick(used.size())] : std::string(r.one_of(kWords));
  }
  if (r.chance(30)) out += r.one_of(kSeparators);
  return out;
}

// QueryExpression texts of the language's pieces in any order, most of them invalid.
std::string scrambled_query(Random& r) {
  static const char* const kPieces[] = {"a",   "bonus", "bon*", "bo*", "a*b",  "*",     "(",      ")",       "\"",
                                        "\\",  " ",     "\t",   "AND", "OR",   "NOT",   "NEAR/2", "NEAR",    "NEAR/0",
                                        u8"é", u8"コ",  "\xFF", "x\"", "\"\"", "\" \"", "c++",    "NEAR/100"};
  std::string out;
  // Up to 8 pieces, possibly none, so the empty query text is also judged by both parsers.
  const std::size_t count = r.pick(9);
  for (std::size_t i = 0; i < count; ++i) {
    out += r.one_of(kPieces);
    if (r.chance(60)) out += " ";
  }
  return out;
}

// The match tests call this first and skip when it returns false.
bool load_unicode() { return reference_load_unicode(kUnicodeFolder); }

TEST(QueryAgainstReference, AgreeOnWhichQueriesAreValid) {
  Random r(seed());
  QueryMaker maker(r);
  int wrong = 0;
  // Even iterations use the maker, odd ones scrambled text; the loop stops after 10 disagreements.
  for (int i = 0; i < 20000 && wrong < 10; ++i) {
    const std::string text = i % 2 == 0 ? maker.query() : scrambled_query(r);
    // This test makes no messages, so the recorded words are dropped to keep used_ from growing.
    maker.take_used();
    const bool valid = std::holds_alternative<QueryExpression>(compile_query_expression(text, false));
    const bool reference_valid = reference_parse_query(text).has_value();
    if (valid != reference_valid) {
      ++wrong;
      ADD_FAILURE() << "query [" << text << "] (" << hex(text) << "): compile_query_expression says "
                    << (valid ? "valid" : "invalid") << ", the reference " << (reference_valid ? "valid" : "invalid")
                    << "; seed " << seed();
    }
  }
}

TEST(QueryAgainstReference, AgreeOnNestingAroundTheLimit) {
  // The limit counts parentheses and NOT together, however they alternate.
  Random r(seed());
  for (int i = 0; i < 200; ++i) {
    // 195 to 205 levels, around the nesting limit; each level is a parenthesis pair or a NOT, so
    // close holds one ")" per "(", as in "(NOT (a))".
    const std::size_t levels = 195 + r.pick(11);
    std::string open;
    std::string close;
    for (std::size_t level = 0; level < levels; ++level) {
      if (r.chance(50)) {
        open += "(";
        close += ")";
      } else {
        open += "NOT ";
      }
    }
    const std::string text = open + "a" + close;
    EXPECT_EQ(std::holds_alternative<QueryExpression>(compile_query_expression(text, false)),
              reference_parse_query(text).has_value())
        << levels << " levels: " << text;
  }
}

void compare_matches(bool ignore_case) {
  // GTEST_SKIP returns only from this helper, and each calling test has nothing after the call.
  if (!load_unicode()) GTEST_SKIP() << kUnicodeFolder << "/UnicodeData.txt is not installed (Debian's unicode-data)";
  if (ignore_case && !reference_can_fold()) {
    GTEST_SKIP() << kUnicodeFolder << "/CaseFolding.txt is not installed (Debian's unicode-data)";
  }
  // The offset gives the exact and the case-ignoring runs different queries.
  Random r(seed() + (ignore_case ? 1u : 0u));
  QueryMaker maker(r);
  // One scratch is reused across every query, so state carried between calls would show up against
  // the one-argument overload.
  MatchScratch shared;
  int compared = 0;
  int matched = 0;
  int wrong = 0;
  while (compared < 40000 && wrong < 10) {
    const std::string text = maker.query();
    const std::vector<std::string> used = maker.take_used();
    const std::optional<ReferenceQuery> reference = reference_parse_query(text);
    const std::variant<QueryExpression, QueryError> compiled = compile_query_expression(text, ignore_case);
    const QueryExpression* const query = std::get_if<QueryExpression>(&compiled);
    // Queries either side rejects are skipped uncounted, so the loop runs until 40000 messages are
    // compared or 10 are wrong.
    if (!reference || query == nullptr) continue;
    for (int m = 0; m < 8 && wrong < 10; ++m) {
      const std::string msg = message(r, used);
      const bool expected = reference_query_matches(*reference, msg, ignore_case);
      const bool got = query->matches(msg);
      const bool got_shared = query->matches(msg, shared);
      ++compared;
      matched += expected ? 1 : 0;
      if (got != expected || got_shared != expected) {
        ++wrong;
        ADD_FAILURE() << "query [" << text << "] (" << hex(text) << ")" << (ignore_case ? " ignoring case" : "")
                      << "\nmessage [" << msg << "] (" << hex(msg) << ")\nQuery::matches " << got
                      << " (with a shared scratch " << got_shared << "), the reference " << expected << "; seed "
                      << seed();
      }
    }
  }
  // Messages that match and messages that do not, both in number, or the
  // comparison says little.
  std::cout << compared << " messages compared, " << matched << " matching\n";
  // With 40000 compared, more than 8000 must match and more than 8000 must not.
  EXPECT_GT(matched, compared / 5);
  EXPECT_GT(compared - matched, compared / 5);
}

TEST(QueryAgainstReference, MatchesExactly) { compare_matches(false); }

TEST(QueryAgainstReference, MatchesIgnoringCase) { compare_matches(true); }

TEST(QueryAgainstReference, LexiconHitsAreItsTermsMatches) {
  if (!load_unicode()) GTEST_SKIP() << kUnicodeFolder << "/UnicodeData.txt is not installed (Debian's unicode-data)";
  if (!reference_can_fold()) {
    GTEST_SKIP() << kUnicodeFolder << "/CaseFolding.txt is not installed (Debian's unicode-data)";
  }
  Random r(seed() + 2u);
  QueryMaker maker(r);
  LexiconScratch scratch;
  int wrong = 0;
  for (int file = 0; file < 600 && wrong < 10; ++file) {
    // Each file randomly ignores case, ends lines with CRLF, and starts with a UTF-8 byte order
    // mark.
    const bool ignore_case = r.chance(50);
    const bool crlf = r.chance(30);
    std::string bytes = r.chance(20) ? "\xEF\xBB\xBF" : "";
    // What the lexicon must hold: each term's line, text and tree, or the
    // first line that no query can be made of.
    struct Expected {
      std::size_t line;
      std::string text;
      ReferenceQuery tree;
    };
    std::vector<Expected> expected;
    std::size_t first_bad = 0;
    // 0 to 11 lines numbered from 1, so first_bad 0 means every line made a query.
    const std::size_t lines = r.pick(12);
    for (std::size_t line = 1; line <= lines; ++line) {
      const std::size_t kind = r.pick(10);
      // Kinds 0 to 2 (empty, whitespace only, "#" comment) yield no term; the rest are queries.
      std::string text = kind == 0 ? "" : kind == 1 ? " \t" : kind == 2 ? "# " + maker.query() : maker.query();
      bytes += text + (crlf ? "\r\n" : "\n");
      // A comment is skipped whatever its bytes.
      if (kind < 3) continue;
      // A lexicon is UTF-8 throughout, even where a query alone may hold
      // other bytes.
      const std::optional<ReferenceQuery> tree =
          reference_valid_utf8(text) ? reference_parse_query(text) : std::nullopt;
      // Only the first bad line is kept, and parse_lexicon must report exactly that line.
      if (!tree && first_bad == 0) first_bad = line;
      if (tree) expected.push_back({line, text, *tree});
    }
    const std::variant<Lexicon, LexiconError> parsed = parse_lexicon(bytes, ignore_case);
    if (first_bad != 0) {
      const LexiconError* const error = std::get_if<LexiconError>(&parsed);
      if (error == nullptr || error->line != first_bad) {
        ++wrong;
        ADD_FAILURE() << "lexicon (" << hex(bytes) << "): line " << first_bad << " is not a query, but parse_lexicon "
                      << (error == nullptr ? "took it" : "faulted line " + std::to_string(error->line));
      }
      continue;
    }
    const Lexicon* const lexicon = std::get_if<Lexicon>(&parsed);
    if (lexicon == nullptr) {
      ++wrong;
      ADD_FAILURE() << "lexicon [" << bytes << "] (" << hex(bytes) << ") refused: line "
                    << std::get<LexiconError>(parsed).line << ", " << std::get<LexiconError>(parsed).reason;
      continue;
    }
    // ASSERT ends the test here, since the loop below indexes terms by expected's positions.
    ASSERT_EQ(lexicon->terms().size(), expected.size()) << bytes;
    for (std::size_t t = 0; t < expected.size(); ++t) {
      EXPECT_EQ(lexicon->terms()[t].line, expected[t].line);
      EXPECT_EQ(lexicon->terms()[t].text, expected[t].text);
    }
    const std::vector<std::string> used = maker.take_used();
    for (int m = 0; m < 10 && wrong < 10; ++m) {
      const std::string msg = message(r, used);
      std::vector<std::size_t> want;
      // want lists term indices in ascending order, so hits must match in order and hold no
      // duplicates.
      for (std::size_t t = 0; t < expected.size(); ++t) {
        if (reference_query_matches(expected[t].tree, msg, ignore_case)) want.push_back(t);
      }
      std::vector<std::size_t> hits;
      // The scratch is shared across all files and messages, just as in the match tests.
      lexicon->find_hits(msg, hits, scratch);
      if (hits != want) {
        ++wrong;
        std::string terms;
        for (const Expected& e : expected) terms += "  [" + e.text + "]\n";
        std::string listed;
        for (std::size_t h : hits) listed += " " + std::to_string(h);
        listed += " against the reference's";
        for (std::size_t w : want) listed += " " + std::to_string(w);
        ADD_FAILURE() << "lexicon" << (ignore_case ? " ignoring case" : "") << ":\n"
                      << terms << "message [" << msg << "] (" << hex(msg) << ")\nhits" << listed << "; seed " << seed();
      }
    }
  }
}

}  // namespace
