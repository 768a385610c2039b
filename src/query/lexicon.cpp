/*
 * Reads a lexicon's bytes line by line into compiled terms, then files each term's required
 * literals in a LiteralSet under the term's index, or puts the term in the always list when it
 * requires none. find_hits folds the message once and gathers candidates from the always list and
 * from the literal occurrences that search reports. A per-message mark keeps each candidate to one
 * entry, and only the candidates are run through the full query. parse_lexicon calls build() on
 * the set before returning, so a returned Lexicon is ready to search.
 */
#include "query/lexicon.h"

#include <algorithm>
#include <utility>

#include "query/compiled_query.h"
#include "query/evaluate.h"
#include "text/case_fold.h"
#include "text/utf8.h"

namespace {

// The 1-based character position of the first byte of line that is not valid
// UTF-8.
std::size_t first_invalid_position(std::string_view line) {
  // Counts one per valid sequence passed and stops at the first bad byte: for "ab\xFF" it passes a
  // and b and returns 3, the position of the bad byte.
  std::size_t position = 1;
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p != end) {
    const std::size_t length = utf8_sequence_length(p, end);
    if (length == 0) break;
    p += length;
    ++position;
  }
  return position;
}

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::variant<Lexicon, LexiconError> parse_lexicon(std::string_view bytes, bool ignore_case) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Only a mark at the very start is dropped, and line numbers still start at 1 with the line
  // after it.
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  Lexicon lexicon;
  lexicon.ignore_case_ = ignore_case;
  std::size_t number = 0;
  while (!bytes.empty()) {
    ++number;
    const std::size_t newline = bytes.find('\n');
    std::string_view line = bytes.substr(0, newline);
    // A last line with no LF leaves newline at npos, so the rest of the input is the line and is
    // consumed whole.
    bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The blank test comes first, so front() never runs on an empty line, and a "#" line is
    // skipped before its bytes are checked as UTF-8.
    if (is_blank_line(line) || line.front() == '#') continue;
    if (!utf8_valid(line)) return LexiconError{number, "not valid UTF-8", first_invalid_position(line)};
    // Checked before compiling, so the error names the first line past the limit; the limit also
    // keeps every index within the uint32 owner the literal set stores.
    if (lexicon.terms_.size() == kMaxLexiconTerms) {
      return LexiconError{number, "more than " + std::to_string(kMaxLexiconTerms) + " terms", 0};
    }
    std::variant<QueryExpression, QueryError> compiled = compile_query_expression(line, ignore_case);
    if (const QueryError* error = std::get_if<QueryError>(&compiled)) {
      return LexiconError{number, error->reason, error->position};
    }
    lexicon.terms_.push_back({std::string(line), number, std::get<QueryExpression>(std::move(compiled))});
  }
  // The index i is the term's place in terms_, so it is the owner that search reports and the
  // index find_hits returns.
  for (std::size_t i = 0; i < lexicon.terms_.size(); ++i) {
    RequiredLiterals literals = lexicon.terms_[i].query.required_literals();
    if (!literals.required) {
      lexicon.always_.push_back(i);
      continue;
    }
    for (std::string& literal : literals.alternatives)
      lexicon.literals_.add(std::move(literal), static_cast<std::uint32_t>(i));
  }
  lexicon.literals_.build();
  return lexicon;
}

void Lexicon::find_hits(std::string_view message, std::vector<std::size_t>& hits, LexiconScratch& scratch) const {
  hits.clear();
  std::string_view text = message;
  if (ignore_case_) {
    fold_case(message, scratch.match.folded);
    text = scratch.match.folded;
  }
  // The text is new, so any word split left from the previous message must not be reused by a
  // NEAR.
  scratch.match.words_ready = false;
  // A fresh mark for this message; marks left from 2^32 messages ago could
  // look fresh, so they are cleared when the count comes round.
  if (scratch.seen.size() != terms_.size()) scratch.seen.assign(terms_.size(), 0);
  // The counter wraps to 0 after 2^32 messages; all marks are then cleared and counting restarts
  // at 1, since 0 means never a candidate.
  if (++scratch.message == 0) {
    std::fill(scratch.seen.begin(), scratch.seen.end(), 0);
    scratch.message = 1;
  }
  // A term is in always_ or has literals, never both, so the always terms need no mark to avoid
  // duplicates.
  scratch.candidates.assign(always_.begin(), always_.end());
  literals_.search(text, [&](std::uint32_t term) {
    if (scratch.seen[term] == scratch.message) return;
    scratch.seen[term] = scratch.message;
    scratch.candidates.push_back(term);
  });
  // Literal hits arrive in text order, not term order; sorting makes hits come out in increasing
  // order.
  std::sort(scratch.candidates.begin(), scratch.candidates.end());
  for (const std::size_t term : scratch.candidates) {
    if (evaluate_query(*terms_[term].query.compiled_, text, scratch.match)) hits.push_back(term);
  }
}
