#include "query/term_search.h"

#include "query/word_class.h"
#include "text/utf8.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The end of the word that goes on at text[at], words as message_words.h
// counts them: the word characters there, up to a character of the scripts
// without spaces, which is a word of its own.
std::size_t end_of_word(std::string_view text, std::size_t at) {
  const char* const end = text.data() + text.size();
  while (at < text.size()) {
    const std::size_t length = utf8_sequence_length(text.data() + at, end);
    if (length == 0) break;
    const char32_t c = utf8_decode(text.data() + at, length);
    if (!is_word_code_point(c) || is_unspaced_code_point(c)) break;
    at += length;
  }
  return at;
}

// True when the last character of text is of the scripts without spaces: a
// stem that ends with one has ended its word.
bool ends_unspaced(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  char32_t last = 0;
  while (p != end) {
    const std::size_t length = utf8_sequence_length(p, end);
    if (length == 0) {
      last = 0;
      ++p;
    } else {
      last = utf8_decode(p, length);
      p += length;
    }
  }
  return is_unspaced_code_point(last);
}

// True when text[at] lies inside a valid UTF-8 sequence of text, past its
// first byte. A query's byte that is not valid UTF-8 stands for itself, never
// for a part of a whole character of the message, so no occurrence starts or
// ends there. Requires at <= text.size().
bool inside_character(std::string_view text, std::size_t at) {
  const char* const end = text.data() + text.size();
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    // A lead byte whose sequence runs past at; a continuation byte gives 0.
    if (utf8_sequence_length(text.data() + at - back, end) > back) return true;
  }
  return false;
}

// The end of the rest of a phrase (words[1...]) when it follows at text[at],
// or npos.
std::size_t match_phrase_rest(const QueryTerm& term, std::string_view text, std::size_t at) {
  for (std::size_t i = 1; i < term.words.size(); ++i) {
    if (at >= text.size() || !is_blank(text[at])) return std::string_view::npos;
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::string& word = term.words[i];
    if (text.compare(at, word.size(), word) != 0) return std::string_view::npos;
    at += word.size();
  }
  return at;
}

}  // namespace

bool find_term(const QueryTerm& term, std::string_view text, std::size_t from, TextSpan& found) {
  const std::string& first = term.words.front();
  while (from <= text.size()) {
    const std::size_t at = text.find(first, from);
    if (at == std::string_view::npos) return false;
    from = at + 1;
    if (!term.anywhere && word_character_before(text, at)) continue;
    if (inside_character(text, at)) continue;
    std::size_t end = at + first.size();
    if (inside_character(text, end)) continue;
    switch (term.kind) {
      case TermKind::kWord: break;
      case TermKind::kStem:
        // The word goes on; the occurrence is the whole of it. In the scripts
        // without spaces there is no word to go on with.
        if (!term.anywhere && !ends_unspaced(first)) end = end_of_word(text, end);
        found = {at, end};
        return true;
      case TermKind::kPhrase:
        end = match_phrase_rest(term, text, end);
        if (end == std::string_view::npos) continue;
        break;
    }
    if (inside_character(text, end)) continue;
    if (!term.anywhere && word_character_at(text, end)) continue;
    found = {at, end};
    return true;
  }
  return false;
}
