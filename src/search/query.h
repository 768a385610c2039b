// A search's question, compiled once from the settings: what every record
// that may be printed holds as bytes (for the prefilter and the search-first
// scan, prefilter.h and chunk_needles.h), and whether a decoded message is
// one asked for.
//
// The first kind is the settings' strings (search1 up to the first empty
// slot), all or any of them, in any letter case when asked, with search_id.
// Other kinds (expressions, phrases, whole words, a lexicon of many terms)
// answer the same questions: each gives the needles its matches must hold,
// and can tell which of its terms a message holds.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "text/text_span.h"

// The base64 needles of one string of bytes: the runs that its base64 text
// holds, one for each of the three offsets at which it can start in a group
// of three bytes (prefilter.h), all of one length. A message can hold the
// string only if its base64 text holds one of the three.
//
// In any letter case (case_needles.h) a run may allow a second character at
// each place: other[n][i] is as good as run[n][i]. other is empty when the
// runs are exact, and each of its strings is as long as its run otherwise.
struct StringNeedles {
  std::size_t text_length = 0;  // of the string
  bool usable = false;          // false: shorter than 3 bytes, no needles
  std::array<std::string, 3> run;
  std::array<std::string, 3> other;

  bool exact() const { return other[0].empty(); }
  // Whether needle n (0, 1 or 2) starts at at, whose text has room for it.
  bool holds_at(std::size_t n, const char* at) const;
};

// Whether the length bytes at at are each the byte of want or of also at the
// same place: a case-blind needle (also: its other characters) starts there.
inline bool holds_either(const char* at, const char* want, const char* also, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (at[i] != want[i] && at[i] != also[i]) return false;
  }
  return true;
}

// What the coded message and the line of every record that may match hold.
struct QueryNeedles {
  // Every one of them (all_mode) or any one, as bytes; no strings: any
  // message. A string without needles rules nothing out.
  std::vector<StringNeedles> strings;
  bool all_mode = true;
  std::string id;  // whole_id.h's needle for search_id; empty without one
};

// Which of a query's terms a message holds, term k at k.
using TermHits = std::vector<bool>;

// A term of a query, for the report of what each term hits: its text as
// written, and its number as the user knows it (the line of a lexicon, the
// slot of a string, 1 for a query).
struct TermLabel {
  std::string text;
  std::size_t number;
};

// Bytes [begin, end) of a decoded message: where a match's terms hit it.
using MessageSpan = TextSpan;

class Query {
 public:
  virtual ~Query() = default;

  // Built once, with the query.
  virtual const QueryNeedles& needles() const = 0;

  // Whether a decoded message (up to its first NUL) is one asked for.
  virtual bool matches(std::string_view message) const = 0;

  // The query's terms, in order: for the strings, the non-empty slots up to
  // the first empty one; for an expression, itself; for a lexicon, its lines.
  virtual const std::vector<TermLabel>& terms() const = 0;
  std::size_t term_count() const { return terms().size(); }
  // The same answer as matches(message), with hits set to the terms that
  // message holds (term_count() of them): every term is looked for.
  virtual bool matches(std::string_view message, TermHits& hits) const = 0;

  // Where the query hits a matching message, for marking it: sets spans to
  // the bytes of message (as written, not folded) that the strings or the
  // terms occur at, sorted, overlapping or touching ones merged. The strings:
  // every occurrence of each, folded when in any letter case; an expression:
  // its terms' occurrences, but not those under NOT (QueryExpression::
  // hit_spans); a lexicon: those of the lines that match. It searches the
  // message again, so it is called only for records that are printed.
  virtual void hit_spans(std::string_view message, std::vector<MessageSpan>& spans) const = 0;
};

class Lexicon;

// The query of settings: its lexicon when given (--terms, read and checked by
// the caller), else its query expression (--query, checked by the caller:
// compile_query_expression accepts it), else its strings.
std::unique_ptr<const Query> compile_query(const SearchSettings& settings,
                                           std::shared_ptr<const Lexicon> lexicon = nullptr);

// The needles of strings, to be held all or any; id as for QueryNeedles.
// The one place where needles are derived from strings.
QueryNeedles derive_needles(const std::vector<std::string>& strings, bool all_mode, const std::string& id);
