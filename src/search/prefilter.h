// A quick test on a message that is still base64, so that most records are
// passed over without decoding. It never rules out a message that matches:
// "false" is certain, "true" means the decoded message must be tested.
//
// A search string of L >= 3 bytes that occurs in the decoded message at byte
// offset 3q + r encodes to a fixed run of base64 characters, whatever the
// bytes around it: the characters whose six bits lie wholly inside the string.
// For each of the three values of r that run is a needle; a message can hold
// the string only if its base64 text holds one of the three needles.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "search/chunk_needles.h"
#include "search/query.h"
#include "settings/settings.h"

// The strings a prefilter looks for, and whether every one must occur or any
// one.
struct NeedleStrings {
  std::vector<std::string> strings;
  bool all_mode = true;
};

class Base64Prefilter {
 public:
  // From the needles of a compiled query (query.h).
  explicit Base64Prefilter(const QueryNeedles& needles);

  // False only when no message decoded from coded[0, length) can match.
  bool may_match(const char* coded, std::size_t length) const;

  // The same, with the caller's builds of find_bytes.h's holds_any_of_three
  // and of the chunk search's find_first_needle (the record finder's loops
  // each have their own): case-blind needles are looked for by the latter.
  template <class HoldsAnyOfThree, class FindFirstNeedle>
  bool may_match_with(const char* coded, std::size_t length, HoldsAnyOfThree holds_any_of_three,
                      FindFirstNeedle find_first_needle) const;

  // With exactly one search string of 3 bytes or more, its three base64
  // needles (all of needle_length bytes): a message may match exactly when its
  // base64 text holds one of them, so a caller can look for them during a pass
  // of its own. nullptr otherwise.
  const char* const* single_string_needles(std::size_t& needle_length) const;

 private:
  std::vector<StringNeedles> slots_;
  bool all_mode_;
  // With case-blind needles in "or" mode, all of them, as the chunk search
  // takes them: a message may match when its coded text holds one.
  std::unique_ptr<const ChunkNeedles> blind_;
  const char* single_[3] = {nullptr, nullptr, nullptr};
};

// Whether coded[0, length) holds one of the case-blind needles of slot.
bool holds_case_blind(const char* coded, std::size_t length, const StringNeedles& slot);

template <class HoldsAnyOfThree, class FindFirstNeedle>
bool Base64Prefilter::may_match_with(const char* coded, std::size_t length, HoldsAnyOfThree holds_any_of_three,
                                     FindFirstNeedle find_first_needle) const {
  if (slots_.empty()) return true;  // no strings: every message matches
  if (blind_) return find_first_needle(coded, length, *blind_) != nullptr;
  for (const StringNeedles& slot : slots_) {
    bool may_hold = !slot.usable;
    if (!may_hold && slot.exact()) {
      const char* const runs[3] = {slot.run[0].data(), slot.run[1].data(), slot.run[2].data()};
      may_hold = holds_any_of_three(coded, length, runs, slot.run[0].size());
    } else if (!may_hold) {
      may_hold = holds_case_blind(coded, length, slot);
    }
    if (all_mode_ && !may_hold) return false;
    if (!all_mode_ && may_hold) return true;
  }
  return all_mode_;
}

// The base64 characters that bytes[0, length) encode to when they start at
// byte offset r (0, 1 or 2) of a group of three, whatever the other bytes are.
std::string fixed_base64_run(const std::string& bytes, int r);

// The three needles of text (3 bytes or more): its fixed runs for r = 0, 1
// and 2, cut to one length (a part of a needle is a needle too). Called from
// one place, derive_needles (query.h).
std::array<std::string, 3> base64_needles(const std::string& text);
