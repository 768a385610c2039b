// The query language evaluated the plainest way, as a yardstick for
// src/query: a parse into a tree, then every term tried at every position of
// the decoded message. It shares no code with the program: its word
// characters and case folding come from the Unicode data files, read when the
// tests run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ReferenceQuery {
  enum Kind { kWord, kStem, kPhrase, kNot, kAnd, kOr, kNear };
  Kind kind = kWord;
  // kWord: the word; kStem: the text before "*"; kPhrase: its words.
  std::vector<std::string> words;
  int distance = 0;                      // kNear
  std::vector<ReferenceQuery> operands;  // kNot: one; kAnd, kOr, kNear: two
};

// Reads folder/UnicodeData.txt (word characters: categories L*, M*, Nd, and
// "_") and folder/CaseFolding.txt (its C and S rows). False when
// UnicodeData.txt cannot be read; then nothing can be matched.
bool reference_load_unicode(const std::string& folder);

// True when CaseFolding.txt was read, so that matches ignoring case can be
// evaluated.
bool reference_can_fold();

// text with each valid UTF-8 character replaced by its folding, the bytes
// that are not valid UTF-8 kept as they are. Requires reference_can_fold.
std::string reference_fold(std::string_view text);

// True when every byte of text belongs to a valid UTF-8 sequence (no
// overlong form, surrogate or value past U+10FFFF).
bool reference_valid_utf8(std::string_view text);

// The query's tree, or nullopt when the query is not valid.
std::optional<ReferenceQuery> reference_parse_query(std::string_view text);

// Whether message matches the query. Requires reference_load_unicode, and
// reference_can_fold when ignore_case.
bool reference_query_matches(const ReferenceQuery& query, std::string_view message, bool ignore_case);
