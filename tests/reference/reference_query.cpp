/*
 * Matches a boolean query against a message with a plain, slow scan, to give answers that other
 * matchers can be checked against. reference_load_unicode must run before matching: it fills the
 * word table from UnicodeData.txt and the fold map from CaseFolding.txt, which is_word and key
 * then read. reference_parse_query splits the text into tokens and builds a tree by recursive
 * descent, with OR binding loosest, then AND (written or implied by adjacency), then NOT, then
 * NEAR and parentheses. reference_query_matches decodes the message into characters, their compare
 * keys and its word spans, and evaluate walks the tree. Each term is found by trying every
 * position, checking word boundaries unless the term is all of scripts written without spaces.
 */
#include "reference/reference_query.h"

#include <cstddef>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace {

// Indexed by code point and sized 0x110000 by the load; true for general categories L*, M* and Nd.
// Until the load it is empty, so only '_' counts as a word character.
std::vector<bool> g_word;  // by code point
// Simple case folding only: the load keeps the C and S lines, so no character folds to more than
// one, and ß stays ß.
std::unordered_map<char32_t, char32_t> g_fold;
// True once CaseFolding.txt could be opened, whatever it held.
bool g_can_fold = false;

// std::getline drops an empty last field, so "a;b;" gives two fields, not three.
std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, by)) out.push_back(field);
  return out;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads a hexadecimal code point; std::stoul throws on text with no hex digits.
char32_t hex(const std::string& text) { return static_cast<char32_t>(std::stoul(text, nullptr, 16)); }

// Strips spaces only, not tabs; text of nothing but spaces gives an empty string.
std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One character of decoded text: a code point, or a byte that does not
// begin a valid UTF-8 sequence, which stands for itself alone.
struct Unit {
  // The code point when valid; otherwise the raw byte, which is then always 0x80 or above, since
  // every byte below 0x80 decodes.
  char32_t c;
  bool valid;
};

// The bytes 0x80 to 0xBF that may follow a lead byte.
bool continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// Accepts only well-formed UTF-8: C0, C1 and F5 to FF never lead, E0 and F0 need a second byte
// high enough to rule out overlong forms, ED may not reach surrogates, and F4 stops at U+10FFFF. A
// failed sequence gives one invalid unit for its first byte and decoding resumes at the very next
// byte, so "\xE9a" gives an invalid E9 and then 'a'.
std::vector<Unit> decode(std::string_view text) {
  std::vector<Unit> out;
  std::size_t i = 0;
  // Past the end this gives 0, which is no continuation byte, so a sequence cut short fails its
  // checks rather than reading beyond the text.
  auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    if (b < 0x80) {
      length = 1;
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF && continuation(static_cast<unsigned char>(byte(i + 1)))) {
      length = 2;
      c = (b & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu);
    } else if (b >= 0xE0 && b <= 0xEF) {
      const unsigned second = byte(i + 1);
      const unsigned low = b == 0xE0 ? 0xA0 : 0x80;
      const unsigned high = b == 0xED ? 0x9F : 0xBF;
      if (second >= low && second <= high && continuation(static_cast<unsigned char>(byte(i + 2)))) {
        length = 3;
        c = (b & 0x0Fu) << 12 | (second & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
      }
    } else if (b >= 0xF0 && b <= 0xF4) {
      const unsigned second = byte(i + 1);
      const unsigned low = b == 0xF0 ? 0x90 : 0x80;
      const unsigned high = b == 0xF4 ? 0x8F : 0xBF;
      if (second >= low && second <= high && continuation(static_cast<unsigned char>(byte(i + 2))) &&
          continuation(static_cast<unsigned char>(byte(i + 3)))) {
        length = 4;
        c = (b & 0x07u) << 18 | (second & 0x3Fu) << 12 | (byte(i + 2) & 0x3Fu) << 6 | (byte(i + 3) & 0x3Fu);
      }
    }
    // Length 0 means no sequence could start at this byte.
    if (length == 0) {
      out.push_back({b, false});
      i += 1;
    } else {
      out.push_back({c, true});
      i += length;
    }
  }
  return out;
}

// An invalid byte is never a word character, nor is a code point beyond the table while it is
// unloaded.
bool is_word(const Unit& u) { return u.valid && (u.c == U'_' || (u.c < g_word.size() && g_word[u.c])); }

// The blocks of the scripts written without spaces, as word_class.h lists them.
bool is_unspaced(const Unit& u) {
  // Inclusive ranges, searched in order; any character inside one is a word by itself.
  static const std::pair<char32_t, char32_t> kBlocks[] = {
      {0x0E00, 0x0E7F},   {0x1100, 0x11FF},   {0x3005, 0x3007},   {0x3021, 0x3029},   {0x3031, 0x3035},
      {0x303B, 0x303C},   {0x3040, 0x309F},   {0x30A0, 0x30FF},   {0x3130, 0x318F},   {0x31F0, 0x31FF},
      {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA960, 0xA97F},   {0xAC00, 0xD7AF},   {0xD7B0, 0xD7FF},
      {0xF900, 0xFAFF},   {0xFF66, 0xFF9F},   {0xFFA0, 0xFFDC},   {0x1AFF0, 0x1B16F}, {0x20000, 0x2A6DF},
      {0x2A700, 0x2EBEF}, {0x2F800, 0x2FA1F}, {0x30000, 0x323AF},
  };
  if (!u.valid) return false;
  for (const auto& block : kBlocks) {
    if (u.c >= block.first && u.c <= block.second) return true;
  }
  return false;
}

bool all_unspaced(const std::vector<Unit>& units) {
  // An empty list is not unspaced, so an empty term is never matched anywhere by this rule.
  if (units.empty()) return false;
  for (const Unit& u : units) {
    if (!is_unspaced(u)) return false;
  }
  return true;
}

// What two characters are compared by: a byte that is not valid UTF-8 equals
// only the same byte.
char32_t key(const Unit& u, bool ignore_case) {
  // Invalid bytes get keys above U+10FFFF, so byte 0xE9 (key 0x1100E9) never equals é (U+00E9) and
  // only equals the same byte.
  if (!u.valid) return 0x110000 + u.c;
  // Folding applies only when asked; a code point with no fold entry compares as itself.
  if (ignore_case) {
    const auto found = g_fold.find(u.c);
    if (found != g_fold.end()) return found->second;
  }
  return u.c;
}

// Only space and tab part the words of a phrase; punctuation does not.
bool is_blank(const Unit& u) { return u.valid && (u.c == U' ' || u.c == U'\t'); }

// ---- Parsing ----

struct Token {
  // distance is set only for kNear and holds its checked count.
  enum Kind { kTerm, kPhrase, kOpen, kClose, kAnd, kOr, kNot, kNear } kind;
  std::vector<std::string> words;  // kTerm: one; kPhrase: its words
  int distance = 0;
};

// The length follows from the decoded code point, which equals the bytes of its well-formed form;
// an invalid byte takes one, so a word is copied whole character by whole character.
std::string encode_unit(std::string_view text, std::size_t& at) {
  // The bytes of the one character at text[at], advancing at past them.
  const std::vector<Unit> one = decode(text.substr(at, 4));
  const Unit u = one.front();
  std::size_t length = 1;
  if (u.valid) length = u.c < 0x80 ? 1 : u.c < 0x800 ? 2 : u.c < 0x10000 ? 3 : 4;
  std::string out(text.substr(at, length));
  at += length;
  return out;
}

// A run of blanks counts as one separator, and blanks at either end give no empty words.
std::vector<std::string> split_blanks(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// Returns false for an unclosed quote, an empty phrase, a NEAR without a count from 1 to 100, a
// '*' that is not last, or a stem shorter than three characters. Quotes and parentheses end a word
// even without a blank, so "tea(milk" gives a term, an open and a term.
bool tokenize(std::string_view text, std::vector<Token>& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || c == '\t') {
      ++at;
    } else if (c == '(') {
      out.push_back({Token::kOpen, {}, 0});
      ++at;
    } else if (c == ')') {
      out.push_back({Token::kClose, {}, 0});
      ++at;
    } else if (c == '"') {
      ++at;
      std::string inside;
      bool closed = false;
      while (at < text.size()) {
        if (text[at] == '"') {
          closed = true;
          ++at;
          break;
        }
        // Inside quotes a backslash escapes only '"' and '\'; any other backslash stays as
        // written.
        if (text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == '"' || text[at + 1] == '\\')) {
          inside += text[at + 1];
          at += 2;
        } else {
          inside += text[at];
          ++at;
        }
      }
      if (!closed) return false;
      std::vector<std::string> words = split_blanks(inside);
      // A phrase holding only blanks is refused.
      if (words.empty()) return false;
      out.push_back({Token::kPhrase, words, 0});
    } else {
      std::string word;
      while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '"' && text[at] != '(' &&
             text[at] != ')') {
        word += encode_unit(text, at);
      }
      // Operators are matched only in capitals and as whole words, so "and" is an ordinary term.
      if (word == "AND") {
        out.push_back({Token::kAnd, {}, 0});
      } else if (word == "OR") {
        out.push_back({Token::kOr, {}, 0});
      } else if (word == "NOT") {
        out.push_back({Token::kNot, {}, 0});
      } else if (word == "NEAR" || word.rfind("NEAR/", 0) == 0) {
        const std::string digits = word.size() > 5 ? word.substr(5) : "";
        if (digits.empty()) return false;
        long value = 0;
        for (char d : digits) {
          if (d < '0' || d > '9') return false;
          value = value * 10 + (d - '0');
          if (value > 1000) value = 1000;
        }
        if (value < 1 || value > 100) return false;
        out.push_back({Token::kNear, {}, static_cast<int>(value)});
      } else {
        // The star may only end the word and needs three characters before it: "tea*" passes,
        // "te*", "*" and "t*ea" fail.
        const std::size_t star = word.find('*');
        if (star != std::string::npos) {
          if (star + 1 != word.size()) return false;
          if (decode(word.substr(0, star)).size() < 3) return false;
        }
        out.push_back({Token::kTerm, {word}, 0});
      }
    }
  }
  return true;
}

// Bounds the nesting of parentheses and of NOT chains, and so the recursion depth; a query nested
// deeper is refused.
constexpr int kMaxDepth = 200;

// Recursive descent over the tokens, with at_ the index of the next unread one; each level returns
// nullopt on any grammar fault and the whole parse then fails.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  std::optional<ReferenceQuery> parse() {
    // An empty query is refused, and so is one with tokens left over, such as a stray ')'.
    if (tokens_.empty()) return std::nullopt;
    std::optional<ReferenceQuery> tree = parse_or(0);
    if (!tree || at_ != tokens_.size()) return std::nullopt;
    return tree;
  }

 private:
  bool is(Token::Kind kind) const { return at_ < tokens_.size() && tokens_[at_].kind == kind; }
  // Checked before each right-hand side so that "tea OR", "tea AND )" and "NOT )" fail instead of
  // producing half a node.
  bool starts_operand() const { return is(Token::kTerm) || is(Token::kPhrase) || is(Token::kOpen) || is(Token::kNot); }

  // Chains are built to the left: "a OR b OR c" becomes OR(OR(a, b), c).
  static ReferenceQuery join(ReferenceQuery::Kind kind, ReferenceQuery left, ReferenceQuery right) {
    ReferenceQuery node;
    node.kind = kind;
    node.operands.push_back(std::move(left));
    node.operands.push_back(std::move(right));
    return node;
  }

  std::optional<ReferenceQuery> parse_or(int depth) {
    std::optional<ReferenceQuery> left = parse_and(depth);
    while (left && is(Token::kOr)) {
      ++at_;
      if (!starts_operand()) return std::nullopt;
      std::optional<ReferenceQuery> right = parse_and(depth);
      if (!right) return std::nullopt;
      left = join(ReferenceQuery::kOr, std::move(*left), std::move(*right));
    }
    return left;
  }

  // Two operands side by side are joined as AND, so "tea milk" equals "tea AND milk". The loop
  // stops at OR, ')', NEAR or the end.
  std::optional<ReferenceQuery> parse_and(int depth) {
    std::optional<ReferenceQuery> left = parse_unary(depth);
    while (left) {
      if (is(Token::kAnd)) {
        ++at_;
        if (!starts_operand()) return std::nullopt;
      } else if (!starts_operand()) {
        break;
      }
      std::optional<ReferenceQuery> right = parse_unary(depth);
      if (!right) return std::nullopt;
      left = join(ReferenceQuery::kAnd, std::move(*left), std::move(*right));
    }
    return left;
  }

  // NOT takes the next unary operand, so "NOT tea milk" is AND(NOT tea, milk); each NOT in a chain
  // adds one level of depth.
  std::optional<ReferenceQuery> parse_unary(int depth) {
    if (!is(Token::kNot)) return parse_near(depth);
    if (depth + 1 > kMaxDepth) return std::nullopt;
    ++at_;
    if (!starts_operand()) return std::nullopt;
    std::optional<ReferenceQuery> operand = parse_unary(depth + 1);
    if (!operand) return std::nullopt;
    ReferenceQuery node;
    node.kind = ReferenceQuery::kNot;
    node.operands.push_back(std::move(*operand));
    return node;
  }

  // A term ending in '*' becomes a stem with the star removed; phrases keep their words as split.
  std::optional<ReferenceQuery> term() {
    if (!is(Token::kTerm) && !is(Token::kPhrase)) return std::nullopt;
    const Token& token = tokens_[at_++];
    ReferenceQuery node;
    node.words = token.words;
    if (token.kind == Token::kPhrase) {
      node.kind = ReferenceQuery::kPhrase;
    } else if (!token.words[0].empty() && token.words[0].back() == '*') {
      node.kind = ReferenceQuery::kStem;
      node.words[0].pop_back();
    } else {
      node.kind = ReferenceQuery::kWord;
    }
    return node;
  }

  // NEAR links two plain terms or phrases: a group in parentheses cannot be either side, and "a
  // NEAR/2 b NEAR/2 c" is refused. Empty parentheses are refused too.
  std::optional<ReferenceQuery> parse_near(int depth) {
    if (is(Token::kOpen)) {
      if (depth + 1 > kMaxDepth) return std::nullopt;
      ++at_;
      if (is(Token::kClose)) return std::nullopt;
      std::optional<ReferenceQuery> inside = parse_or(depth + 1);
      if (!inside || !is(Token::kClose)) return std::nullopt;
      ++at_;
      if (is(Token::kNear)) return std::nullopt;
      return inside;
    }
    std::optional<ReferenceQuery> left = term();
    // A term not followed by NEAR is returned as it is.
    if (!left || !is(Token::kNear)) return left;
    const int distance = tokens_[at_++].distance;
    std::optional<ReferenceQuery> right = term();
    if (!right || is(Token::kNear)) return std::nullopt;
    ReferenceQuery node = join(ReferenceQuery::kNear, std::move(*left), std::move(*right));
    node.distance = distance;
    return node;
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
};

// ---- Matching ----

struct Span {
  // Indices of characters, not bytes; end is one past the last.
  std::size_t begin;  // in characters of the decoded message
  std::size_t end;
};

// units, keys and words are filled together by reference_query_matches, keys holding one compare
// key per unit.
struct Message {
  std::vector<Unit> units;
  std::vector<char32_t> keys;
  std::vector<Span> words;

  bool word_at(std::size_t i) const { return i < units.size() && is_word(units[i]); }
  // A boundary lies at either end of the message or next to a character that is no word character.
  bool boundary_before(std::size_t i) const { return i == 0 || !is_word(units[i - 1]); }
  bool boundary_after(std::size_t i) const { return i == units.size() || !is_word(units[i]); }
  bool equal_at(std::size_t at, const std::vector<char32_t>& text) const {
    // Text running past the message's end cannot match.
    if (at + text.size() > keys.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (keys[at + i] != text[i]) return false;
    }
    return true;
  }
};

std::vector<char32_t> keys_of(const std::vector<Unit>& units, bool ignore_case) {
  std::vector<char32_t> out;
  for (const Unit& u : units) out.push_back(key(u, ignore_case));
  return out;
}

// Every position where the term occurs, overlapping occurrences included, as character spans.
std::vector<Span> occurrences(const ReferenceQuery& term, const Message& m, bool ignore_case) {
  std::vector<Span> out;
  const std::size_t n = m.units.size();
  // A phrase of one word is that word, also in the scripts without spaces.
  if (term.kind == ReferenceQuery::kPhrase && term.words.size() > 1) {
    std::vector<std::vector<char32_t>> words;
    // A phrase all of whose words are of the scripts without spaces needs no
    // boundary at either end, like a term of them.
    bool anywhere = true;
    for (const std::string& w : term.words) {
      words.push_back(keys_of(decode(w), ignore_case));
      anywhere = anywhere && all_unspaced(decode(w));
    }
    for (std::size_t start = 0; start < n; ++start) {
      // Unless the phrase is all unspaced, a start must sit on a word boundary.
      if ((!anywhere && !m.boundary_before(start)) || !m.equal_at(start, words[0])) continue;
      std::size_t at = start + words[0].size();
      bool whole = true;
      // Between words there must be at least one blank and may be any number: "tea  milk" matches
      // "tea milk", "teamilk" and "tea-milk" do not.
      for (std::size_t k = 1; k < words.size() && whole; ++k) {
        const std::size_t before = at;
        while (at < n && is_blank(m.units[at])) ++at;
        whole = at > before && m.equal_at(at, words[k]);
        at += words[k].size();
      }
      if (whole && (anywhere || m.boundary_after(at))) out.push_back({start, at});
    }
    return out;
  }
  // Words, stems and one-word phrases are all matched here by their first word.
  const std::vector<Unit> units = decode(term.words[0]);
  const std::vector<char32_t> text = keys_of(units, ignore_case);
  // A term written only in the unspaced scripts matches anywhere, even inside a longer run of
  // them.
  const bool anywhere = all_unspaced(units);
  for (std::size_t start = 0; start < n; ++start) {
    if (!m.equal_at(start, text)) continue;
    std::size_t end = start + text.size();
    if (!anywhere) {
      if (!m.boundary_before(start)) continue;
      // A whole word needs a boundary after it; a stem needs none there.
      if (term.kind != ReferenceQuery::kStem) {
        if (!m.boundary_after(end)) continue;
      } else if (!is_unspaced(units.back())) {
        // A stem's occurrence runs on over the word characters after it, to
        // the end of a word as NEAR counts words (c++* is all of "c++17").
        while (m.word_at(end) && !is_unspaced(m.units[end])) ++end;
      }
    }
    out.push_back({start, end});
  }
  return out;
}

// The words that a span touches, as the first and the last of them; a span
// that touches none sits after the words before it: first is their count and
// last one less.
std::pair<long, long> word_range(const Message& m, Span span) {
  // Example: with words [0,3), [4,7) and [8,11), the span [4,7) gives (1, 1); the span [3,4)
  // touches none, has one word before it and gives (1, 0).
  long first = -1;
  long past_last = 0;
  long before = 0;
  for (std::size_t i = 0; i < m.words.size(); ++i) {
    const Span w = m.words[i];
    if (w.end <= span.begin) ++before;
    if (w.end > span.begin && w.begin < span.end) {
      if (first < 0) first = static_cast<long>(i);
      past_last = static_cast<long>(i) + 1;
    }
  }
  if (first < 0) return {before, before - 1};
  return {first, past_last - 1};
}

// Pairs of occurrences that overlap are skipped. The gap is the later span's first word index less
// the earlier span's last one, so neighbouring words give 1. In "tea with milk", tea is word 0 and
// milk word 2, so NEAR/2 matches and NEAR/1 does not.
bool near(const ReferenceQuery& node, const Message& m, bool ignore_case) {
  const std::vector<Span> left = occurrences(node.operands[0], m, ignore_case);
  const std::vector<Span> right = occurrences(node.operands[1], m, ignore_case);
  for (const Span a : left) {
    for (const Span b : right) {
      const bool a_first = a.end <= b.begin;
      const bool b_first = b.end <= a.begin;
      if (!a_first && !b_first) continue;
      const Span earlier = a_first ? a : b;
      const Span later = a_first ? b : a;
      if (word_range(m, later).first - word_range(m, earlier).second <= node.distance) return true;
    }
  }
  return false;
}

// AND and OR skip their second operand once the first decides; the default covers words, stems and
// phrases.
bool evaluate(const ReferenceQuery& node, const Message& m, bool ignore_case) {
  switch (node.kind) {
    case ReferenceQuery::kNot: return !evaluate(node.operands[0], m, ignore_case);
    case ReferenceQuery::kAnd:
      return evaluate(node.operands[0], m, ignore_case) && evaluate(node.operands[1], m, ignore_case);
    case ReferenceQuery::kOr:
      return evaluate(node.operands[0], m, ignore_case) || evaluate(node.operands[1], m, ignore_case);
    case ReferenceQuery::kNear: return near(node, m, ignore_case);
    default: return !occurrences(node, m, ignore_case).empty();
  }
}

}  // namespace

// Returns false only when UnicodeData.txt cannot be opened. Without CaseFolding.txt it still
// returns true, with the fold map empty and reference_can_fold false.
bool reference_load_unicode(const std::string& folder) {
  std::ifstream data(folder + "/UnicodeData.txt");
  if (!data) return false;
  g_word.assign(0x110000, false);
  std::string line;
  char32_t range_first = 0;
  while (std::getline(data, line)) {
    const std::vector<std::string> fields = split(line, ';');
    if (fields.size() < 3) continue;
    const char32_t c = hex(fields[0]);
    // Letters and marks by the first letter of the category, digits only as Nd.
    const bool word = fields[2][0] == 'L' || fields[2][0] == 'M' || fields[2] == "Nd";
    const std::string& name = fields[1];
    // A "First>" line opens a range that the next "Last>" line closes; every code point between
    // them takes the Last line's class.
    if (ends_with(name, "First>")) {
      range_first = c;
      continue;
    }
    char32_t first = c;
    if (ends_with(name, "Last>")) first = range_first;
    for (char32_t x = first; x <= c; ++x) g_word[x] = word;
  }
  g_fold.clear();
  std::ifstream folding(folder + "/CaseFolding.txt");
  g_can_fold = static_cast<bool>(folding);
  while (std::getline(folding, line)) {
    // Comment lines and blank lines hold no mapping.
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = split(line, ';');
    if (fields.size() < 3) continue;
    const std::string status = trim(fields[1]);
    // Only common and simple mappings; a later line for the same code point replaces an earlier
    // one.
    if (status == "C" || status == "S") g_fold[hex(trim(fields[0]))] = hex(trim(fields[2]));
  }
  return true;
}

bool reference_can_fold() { return g_can_fold; }

// Folds each valid character by the same map that matching uses and writes it back as UTF-8;
// invalid bytes are copied unchanged. Example: É (U+00C9) folds to U+00E9 and is written as C3 A9.
std::string reference_fold(std::string_view text) {
  std::string out;
  for (const Unit& u : decode(text)) {
    if (!u.valid) {
      out += static_cast<char>(u.c);
      continue;
    }
    const auto found = g_fold.find(u.c);
    const char32_t c = found == g_fold.end() ? u.c : found->second;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For U+00E9: 0xC0 | 0x03 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// True when every byte decodes; empty text is valid.
bool reference_valid_utf8(std::string_view text) {
  for (const Unit& u : decode(text)) {
    if (!u.valid) return false;
  }
  return true;
}

// nullopt for any fault in the tokens or the grammar.
std::optional<ReferenceQuery> reference_parse_query(std::string_view text) {
  std::vector<Token> tokens;
  if (!tokenize(text, tokens)) return std::nullopt;
  return Parser(std::move(tokens)).parse();
}

// Splits the message into words for NEAR: a run of word characters outside the unspaced scripts is
// one word, each unspaced word character is a word alone, and every other character only
// separates. "c++17" thus holds the words "c" and "17".
bool reference_query_matches(const ReferenceQuery& query, std::string_view message, bool ignore_case) {
  Message m;
  m.units = decode(message);
  m.keys = keys_of(m.units, ignore_case);
  for (std::size_t i = 0; i < m.units.size();) {
    if (!is_word(m.units[i])) {
      ++i;
    } else if (is_unspaced(m.units[i])) {
      m.words.push_back({i, i + 1});
      ++i;
    } else {
      const std::size_t begin = i;
      while (m.word_at(i) && !is_unspaced(m.units[i])) ++i;
      m.words.push_back({begin, i});
    }
  }
  return evaluate(query, m, ignore_case);
}
