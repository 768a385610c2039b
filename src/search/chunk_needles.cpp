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

}  // namespace

ChunkNeedles::ChunkNeedles(const QueryNeedles& needles) {
  std::vector<Group> groups;
  if (!needles.strings.empty()) {
    groups = needles.all_mode ? longest_string_needles(needles.strings) : grouped_needles(needles.strings);
  }
  if (groups.empty() || groups.size() > kMaxGroups) {
    groups.clear();
    if (!needles.id.empty()) groups.push_back({needles.id, needles.id, needles.id});
  }
  for (const Group& group : groups) add(group);
}

void ChunkNeedles::add(const std::array<std::string, 3>& needles) {
  texts_.push_back(needles);
  groups_.clear();  // texts_ may have moved
  for (const auto& texts : texts_) {
    groups_.push_back({{texts[0].c_str(), texts[1].c_str(), texts[2].c_str()}, texts[0].size()});
    longest_ = std::max(longest_, texts[0].size());
    for (const std::string& needle : texts) {
      starts_[static_cast<unsigned char>(needle.front())] = true;
      ends_[static_cast<unsigned char>(needle.back())] = true;
    }
  }
}

bool ChunkNeedles::holds_at(const char* at, std::size_t room) const {
  for (const NeedleGroup& group : groups_) {
    if (group.length > room) continue;
    for (const char* needle : group.needles) {
      if (std::memcmp(at, needle, group.length) == 0) return true;
    }
  }
  return false;
}
