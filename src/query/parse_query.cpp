// compile_query_expression: the query's text read into words, phrases, operators and
// parentheses, then parsed by precedence (OR, AND, NOT, NEAR, from loosest to
// tightest) into a CompiledQuery.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "query/compiled_query.h"
#include "query/query.h"
#include "query/word_class.h"
#include "text/case_fold.h"
#include "text/utf8.h"

namespace {

// Counted in characters, not bytes, so "ab*" is refused while a stem of three multi-byte
// characters is accepted.
constexpr std::size_t kShortestStem = 3;
// The Fault text in read_word spells out 1 and 100, so it has to change along with this bound.
constexpr std::size_t kLongestNear = 100;
// Parsing and matching recurse once per level of parentheses or NOT.
constexpr std::size_t kDeepest = 200;

enum class TokenKind { kWord, kStem, kPhrase, kOpen, kClose, kAnd, kOr, kNot, kNear, kEnd };

struct Token {
  TokenKind kind;
  std::size_t at;                  // byte offset in the query
  std::vector<std::string> words;  // kWord, kStem (the start), kPhrase
  std::size_t distance = 0;        // kNear
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The number of characters in text, a byte that is not valid UTF-8 counting
// as one.
std::size_t character_count(std::string_view text) {
  // Used both for a stem's length and to turn a Fault's byte offset into the position reported to
  // the user.
  std::size_t count = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const std::size_t length = utf8_sequence_length(p, end);
    p += length == 0 ? 1 : length;
    ++count;
  }
  return count;
}

// Thrown within this file only, and caught by compile_query_expression.
struct Fault {
  // Throwers give byte offsets; compile_query_expression alone converts them to 1-based character
  // positions.
  std::string reason;
  std::size_t at;  // byte offset
};

// Splits a phrase's contents, its escapes undone, at blanks.
std::vector<std::string> phrase_words(std::string_view text, std::size_t open_at, std::size_t& end) {
  std::vector<std::string> words;
  std::string word;
  std::size_t i = open_at + 1;
  for (;; ++i) {
    if (i >= text.size()) throw Fault{"a phrase without its closing quote", open_at};
    char c = text[i];
    if (c == '"') break;
    // A backslash that is the last byte of the query is kept as a plain byte, and the next pass
    // then throws for the missing closing quote.
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
      c = text[++i];
    } else if (is_blank(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      continue;
    }
    word.push_back(c);
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) throw Fault{"an empty phrase", open_at};
  // One past the closing quote, where read_tokens goes on.
  end = i + 1;
  return words;
}

Token read_word(std::string_view text, std::size_t at, std::size_t end) {
  const std::string_view word = text.substr(at, end - at);
  // Operators are matched case-sensitively, so "and" or "Or" is an ordinary word.
  if (word == "AND") return {TokenKind::kAnd, at, {}};
  if (word == "OR") return {TokenKind::kOr, at, {}};
  if (word == "NOT") return {TokenKind::kNot, at, {}};
  // Plain "NEAR" has no digits and is refused; at most three digits keeps n from overflowing, so
  // "NEAR/007" gives 7 while "NEAR/0" and "NEAR/1000" fail.
  if (word == "NEAR" || word.substr(0, 5) == "NEAR/") {
    const std::string_view digits = word.size() > 5 ? word.substr(5) : std::string_view();
    std::size_t n = 0;
    bool ok = !digits.empty() && digits.size() <= 3;
    for (const char c : digits) {
      if (c < '0' || c > '9') ok = false;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    if (!ok || n < 1 || n > kLongestNear) throw Fault{"NEAR needs a distance from 1 to 100, as in NEAR/5", at};
    Token near{TokenKind::kNear, at, {}};
    near.distance = n;
    return near;
  }
  // A star elsewhere is reported at its own offset; a lone "*" is a stem of 0 characters and fails
  // the length check.
  const std::size_t star = word.find('*');
  if (star == std::string_view::npos) return {TokenKind::kWord, at, {std::string(word)}};
  if (star + 1 != word.size()) throw Fault{"* not at the end of a word", at + star};
  if (character_count(word.substr(0, star)) < kShortestStem) throw Fault{"a stem shorter than 3 characters", at};
  return {TokenKind::kStem, at, {std::string(word.substr(0, star))}};
}

std::vector<Token> read_tokens(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_blank(c)) {
      ++i;
    } else if (c == '(' || c == ')') {
      tokens.push_back({c == '(' ? TokenKind::kOpen : TokenKind::kClose, i, {}});
      ++i;
    } else if (c == '"') {
      std::size_t end = 0;
      std::vector<std::string> words = phrase_words(text, i, end);
      tokens.push_back({TokenKind::kPhrase, i, std::move(words)});
      i = end;
    } else {
      std::size_t end = i;
      // A word ends at a blank, a quote or a parenthesis, so a"b c" reads as the word a followed
      // by the phrase "b c".
      while (end < text.size() && !is_blank(text[end]) && text[end] != '"' && text[end] != '(' && text[end] != ')') {
        ++end;
      }
      tokens.push_back(read_word(text, i, end));
      i = end;
    }
  }
  // The kEnd sentinel lets peek() never run off the end, and its offset is the text's size, so
  // faults at the end report one past the last character.
  tokens.push_back({TokenKind::kEnd, text.size(), {}});
  return tokens;
}

// Called only with operator kinds, so the default stands for kNear.
const char* operator_name(TokenKind kind) {
  switch (kind) {
    case TokenKind::kAnd: return "AND";
    case TokenKind::kOr: return "OR";
    case TokenKind::kNot: return "NOT";
    default: return "NEAR";
  }
}

// NOT and "(" start a term, which is how parse_and tells an implicit AND from the end of its
// operands.
bool starts_term(TokenKind kind) {
  return kind == TokenKind::kWord || kind == TokenKind::kStem || kind == TokenKind::kPhrase ||
         kind == TokenKind::kOpen || kind == TokenKind::kNot;
}

bool is_simple_term(TokenKind kind) {
  return kind == TokenKind::kWord || kind == TokenKind::kStem || kind == TokenKind::kPhrase;
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, bool ignore_case) : tokens_(std::move(tokens)) { query_.ignore_case = ignore_case; }

  CompiledQuery parse() {
    const Token& first = peek();
    // A query that is empty or only blanks.
    if (first.kind == TokenKind::kEnd) throw Fault{"an empty query", 0};
    query_.root = parse_or();
    // parse_or has consumed every operator and term it can, so a ")" left here has no "(" to
    // close.
    if (peek().kind == TokenKind::kClose) throw Fault{"an unbalanced parenthesis", peek().at};
    return std::move(query_);
  }

 private:
  const Token& peek() const { return tokens_[next_]; }
  const Token& take() { return tokens_[next_++]; }

  // An operator's term after it must start here.
  void expect_term_after(const Token& op) {
    // The fault points at the operator, not at the token after it.
    if (!starts_term(peek().kind)) throw Fault{std::string(operator_name(op.kind)) + " without a term after it", op.at};
  }

  std::size_t add(QueryNode node) {
    query_.nodes.push_back(std::move(node));
    return query_.nodes.size() - 1;
  }

  std::size_t parse_or() {
    // OR is loosest: "a b OR c" parses as OR(AND(a, b), c).
    std::vector<std::size_t> branches{parse_and()};
    while (peek().kind == TokenKind::kOr) {
      expect_term_after(take());
      branches.push_back(parse_and());
    }
    if (branches.size() == 1) return branches[0];
    return add({NodeKind::kOr, 0, std::move(branches)});
  }

  std::size_t parse_and() {
    std::vector<std::size_t> branches{parse_not()};
    for (;;) {
      if (peek().kind == TokenKind::kAnd) {
        expect_term_after(take());
      } else if (!starts_term(peek().kind)) {
        break;
      }
      branches.push_back(parse_not());
    }
    if (branches.size() == 1) return branches[0];
    return add({NodeKind::kAnd, 0, std::move(branches)});
  }

  std::size_t parse_not() {
    // NOT NOT a nests one NOT node in another, and each level counts toward kDeepest.
    if (peek().kind != TokenKind::kNot) return parse_near();
    const Token& op = take();
    expect_term_after(op);
    // The depth is raised before recursing, so kDeepest bounds the stack depth of both parsing and
    // evaluation.
    enter(op);
    const std::size_t inside = parse_not();
    --depth_;
    return add({NodeKind::kNot, 0, {inside}});
  }

  void enter(const Token& token) {
    if (++depth_ > kDeepest) throw Fault{"nested more than " + std::to_string(kDeepest) + " deep", token.at};
  }

  std::size_t parse_near() {
    // The kind must be read before parse_primary consumes the token: "(a) NEAR/3 b" is refused
    // because its left side came from parentheses.
    const bool simple = is_simple_term(peek().kind);
    const std::size_t left = parse_primary();
    if (peek().kind != TokenKind::kNear) return left;
    const Token& near = take();
    if (!simple) throw Fault{"NEAR joins a word, stem or phrase on each side", near.at};
    if (peek().kind == TokenKind::kEnd || peek().kind == TokenKind::kClose || peek().kind == TokenKind::kAnd ||
        peek().kind == TokenKind::kOr) {
      throw Fault{"NEAR without a term after it", near.at};
    }
    // After the test above only tokens that start a term remain, so this refuses "(" and NOT, as
    // in "a NEAR/3 NOT b".
    if (!is_simple_term(peek().kind)) throw Fault{"NEAR joins a word, stem or phrase on each side", near.at};
    const std::size_t right = parse_primary();
    // A chain such as "a NEAR/2 b NEAR/2 c" is refused at the second NEAR.
    if (peek().kind == TokenKind::kNear) throw Fault{"NEAR joins a word, stem or phrase on each side", peek().at};
    QueryNode node{NodeKind::kNear, 0, {left, right}};
    node.distance = near.distance;
    return add(std::move(node));
  }

  std::size_t parse_primary() {
    const Token& token = take();
    switch (token.kind) {
      case TokenKind::kWord: return add_term(TermKind::kWord, token);
      case TokenKind::kStem: return add_term(TermKind::kStem, token);
      case TokenKind::kPhrase: return add_term(TermKind::kPhrase, token);
      case TokenKind::kOpen: {
        // "()" has its own message; "(" at the very end is unbalanced.
        if (peek().kind == TokenKind::kClose) throw Fault{"empty parentheses", token.at};
        if (peek().kind == TokenKind::kEnd) throw Fault{"an unbalanced parenthesis", token.at};
        enter(token);
        const std::size_t inside = parse_or();
        --depth_;
        // Reached, for example, by "(a" running into kEnd; the fault points at the opening
        // parenthesis.
        if (peek().kind != TokenKind::kClose) throw Fault{"an unbalanced parenthesis", token.at};
        take();
        return inside;
      }
      case TokenKind::kClose: throw Fault{"an unbalanced parenthesis", token.at};
      case TokenKind::kAnd:
      case TokenKind::kOr:
      case TokenKind::kNear:
        throw Fault{std::string(operator_name(token.kind)) + " without a term before it", token.at};
      default:
        // kNot and kEnd never reach here: the callers check for a term first.
        throw Fault{"a term expected", token.at};
    }
  }

  std::size_t add_term(TermKind kind, const Token& token) {
    // anywhere starts true and stays so only while every word is unspaced text, tested on each
    // word before it is folded.
    QueryTerm term{kind, token.words, true};
    for (std::string& word : term.words) {
      term.anywhere = term.anywhere && is_unspaced_text(word);
      // Words are folded the same way as the message, so matching compares folded text with folded
      // text.
      if (query_.ignore_case) {
        std::string folded;
        fold_case(word, folded);
        word = std::move(folded);
      }
    }
    query_.terms.push_back(std::move(term));
    return add({NodeKind::kTerm, query_.terms.size() - 1, {}});
  }

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  std::size_t depth_ = 0;
  CompiledQuery query_;
};

}  // namespace

std::variant<QueryExpression, QueryError> compile_query_expression(std::string_view text, bool ignore_case) {
  try {
    Parser parser(read_tokens(text), ignore_case);
    return QueryExpression(std::make_shared<const CompiledQuery>(parser.parse()));
  } catch (const Fault& fault) {
    // A byte offset becomes a 1-based character position: in "東 )" the stray ")" is at byte 4, "東
    // " counts 2 characters, and the position is 3.
    return QueryError{fault.reason, character_count(text.substr(0, fault.at)) + 1};
  }
}
