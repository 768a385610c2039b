#include "search/chunk_needles.h"

#include <algorithm>
#include <cstring>

namespace {

using Group = std::array<std::string, 3>;

// In "and" mode: the needles of the longest string that has any (the first of
// equals); none when no string has.
std::vector<Group> longest_string_needles(const std::vector<StringNeedles>& strings) {
  const StringNeedles* longest = nullptr;
  for (const StringNeedles& string : strings) {
    if (string.usable && (longest == nullptr || string.text_length > longest->text_length)) longest = &string;
  }
  if (longest == nullptr) return {};
  return {longest->run};
}

// In "or" mode: every string's needles, each distinct one once, three of one
// length to a group, a group not full repeating its last needle; none when a
// string has no needles. Strings that differ only in part (the case forms of
// a word) share needles.
std::vector<Group> grouped_needles(const std::vector<StringNeedles>& strings) {
  std::vector<std::string> needles;
  for (const StringNeedles& string : strings) {
    if (!string.usable) return {};
    needles.insert(needles.end(), string.run.begin(), string.run.end());
  }
  std::sort(needles.begin(), needles.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  needles.erase(std::unique(needles.begin(), needles.end()), needles.end());
  std::vector<Group> groups;
  std::size_t filled = 3;  // needles in the last group
  for (const std::string& needle : needles) {
    if (filled == 3 || groups.back()[0].size() != needle.size()) {
      groups.push_back({needle, needle, needle});
      filled = 1;
      continue;
    }
    for (std::size_t k = filled++; k < 3; ++k) groups.back()[k] = needle;
  }
  return groups;
}

// One group for each case-blind string, and the exact strings' needles packed
// as grouped_needles packs them, in "or" mode, or the longest string's in
// "and" mode; none when a string of "or" mode has no needles, or no string of
// "and" mode.
template <class Texts>
std::vector<Texts> blind_groups(const std::vector<StringNeedles>& strings, bool all_mode) {
  std::vector<Texts> groups;
  std::vector<StringNeedles> exact;
  const StringNeedles* longest = nullptr;
  for (const StringNeedles& string : strings) {
    if (!string.usable) {
      if (!all_mode) return {};
      continue;
    }
    if (longest == nullptr || string.run[0].size() > longest->run[0].size()) longest = &string;
    if (all_mode) continue;
    if (string.exact()) {
      exact.push_back(string);
    } else {
      groups.push_back({string.run, string.other});
    }
  }
  if (all_mode && longest != nullptr) {
    groups.push_back({longest->run, longest->exact() ? longest->run : longest->other});
  }
  for (const Group& group : grouped_needles(exact)) groups.push_back({group, group});
  return groups;
}

}  // namespace

ChunkNeedles::ChunkNeedles(const QueryNeedles& needles, const std::string& field) {
  std::vector<Texts> groups;
  blind_ = std::any_of(needles.strings.begin(), needles.strings.end(),
                       [](const StringNeedles& string) { return string.usable && !string.exact(); });
  if (blind_) {
    groups = blind_groups<Texts>(needles.strings, needles.all_mode);
  } else if (!needles.strings.empty()) {
    for (const Group& group :
         needles.all_mode ? longest_string_needles(needles.strings) : grouped_needles(needles.strings)) {
      groups.push_back({group, group});
    }
  }
  if (groups.empty() || groups.size() > kMaxGroups) {
    groups.clear();
    blind_ = false;
    const std::string& one = field.empty() ? needles.id : field;
    const Group three{one, one, one};
    if (!one.empty()) groups.push_back({three, three});
  }
  for (const Texts& group : groups) add(group);
}

void ChunkNeedles::add(const Texts& added) {
  texts_.push_back(added);
  groups_.clear();  // texts_ may have moved
  for (const Texts& texts : texts_) {
    const auto& n = texts.needles;
    const auto& o = texts.others;
    groups_.push_back(
        {{n[0].c_str(), n[1].c_str(), n[2].c_str()}, {o[0].c_str(), o[1].c_str(), o[2].c_str()}, n[0].size()});
    longest_ = std::max(longest_, n[0].size());
    for (const auto* side : {&n, &o}) {
      for (const std::string& needle : *side) {
        starts_[static_cast<unsigned char>(needle.front())] = true;
        ends_[static_cast<unsigned char>(needle.back())] = true;
      }
    }
  }
}

bool ChunkNeedles::holds_at(const char* at, std::size_t room) const {
  for (const NeedleGroup& group : groups_) {
    if (group.length > room) continue;
    for (int n = 0; n < 3; ++n) {
      if (holds_needle(group, n, at)) return true;
    }
  }
  return false;
}
