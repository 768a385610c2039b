// A lexicon: a file of queries, one per line, each a term to report on its
// own. The file is UTF-8, with or without a byte-order mark, its lines ended
// by LF or CR LF; lines that are empty or blank (spaces and tabs only), and
// lines whose first character is "#", are skipped (a comment whatever its
// other bytes, valid UTF-8 or not). Every other line is a
// query in the language of query.h, kept with its text as written and its
// 1-based line number. At most kMaxLexiconTerms terms.
//
// Matching a message against every term splits and folds the message once;
// only the terms whose required literals (query.h) occur in it, and those
// that need none, are matched in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "query/literal_set.h"
#include "query/match_scratch.h"
#include "query/query.h"

constexpr std::size_t kMaxLexiconTerms = 10000;

struct LexiconTerm {
  std::string text;  // the line, without its line end
  std::size_t line;  // 1-based
  QueryExpression query;
};

// A line the lexicon cannot take: its 1-based number, why, and the 1-based
// character position within the line, or 0 when the reason is about the line
// as a whole ("not valid UTF-8", or one term too many).
struct LexiconError {
  std::size_t line;
  std::string reason;
  std::size_t position;
};

// The buffers find_hits works in, kept from one message to the next so that
// it allocates nothing once they have grown. One scratch serves one thread.
struct LexiconScratch {
  MatchScratch match;
  std::vector<std::uint32_t> seen;  // by term: the message count when last a candidate
  std::uint32_t message = 0;
  std::vector<std::size_t> candidates;
};

class Lexicon {
 public:
  const std::vector<LexiconTerm>& terms() const { return terms_; }
  bool ignore_case() const { return ignore_case_; }

  // Sets hits to the indexes in terms() of the terms that match message, in
  // increasing order.
  void find_hits(std::string_view message, std::vector<std::size_t>& hits, LexiconScratch& scratch) const;

 private:
  friend std::variant<Lexicon, LexiconError> parse_lexicon(std::string_view bytes, bool ignore_case);

  std::vector<LexiconTerm> terms_;
  bool ignore_case_ = false;
  LiteralSet literals_;              // each term's required literals, owned by the term's index
  std::vector<std::size_t> always_;  // the terms that require nothing
};

// Reads a lexicon from the file's bytes; every term is compiled with
// ignore_case.
std::variant<Lexicon, LexiconError> parse_lexicon(std::string_view bytes, bool ignore_case);
