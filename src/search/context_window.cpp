#include "search/context_window.h"

#include <algorithm>
#include <iterator>

ContextWindow::Conversation& ContextWindow::conversation(std::string_view conf) {
  Conversation& talk = conversations_[std::string(conf)];
  talk.last_seen = records_;
  return talk;
}

std::uint64_t ContextWindow::slot_bytes(const KeptRecord& slot) {
  return sizeof(KeptRecord) + slot.line.capacity() + slot.file.capacity();
}

KeptRecord& ContextWindow::slot_for_next(Conversation& talk) {
  if (talk.ring.size() < context_ && talk.kept == talk.ring.size()) {
    ++talk.kept;
    KeptRecord& added = talk.ring.emplace_back();
    bytes_ += slot_bytes(added);
    return added;
  }
  if (talk.kept < context_) return talk.ring[(talk.first + talk.kept++) % talk.ring.size()];
  KeptRecord& oldest = talk.ring[talk.first];
  talk.first = (talk.first + 1) % talk.ring.size();
  return oldest;
}

bool ContextWindow::take(std::string_view conf, std::string_view line, std::size_t coded, std::string_view file,
                         std::uint64_t offset) {
  Conversation& talk = conversation(conf);
  if (talk.after > 0) {
    --talk.after;
    return true;
  }
  KeptRecord& slot = slot_for_next(talk);
  bytes_ -= slot_bytes(slot);
  slot.line.assign(line);
  slot.coded = coded;
  slot.file.assign(file);
  slot.offset = offset;
  bytes_ += slot_bytes(slot);
  if (bytes_ > budget_) keep_within_budget();
  return false;
}

void ContextWindow::drop_oldest(Conversation& talk) {
  KeptRecord& oldest = talk.ring[talk.first];
  bytes_ -= slot_bytes(oldest);
  std::string().swap(oldest.line);
  std::string().swap(oldest.file);
  bytes_ += slot_bytes(oldest);
  talk.first = (talk.first + 1) % talk.ring.size();
  --talk.kept;
}

void ContextWindow::release(Conversation& talk) {
  for (const KeptRecord& slot : talk.ring) bytes_ -= slot_bytes(slot);
  std::vector<KeptRecord>().swap(talk.ring);
  talk.first = talk.kept = 0;
}

void ContextWindow::keep_within_budget() {
  cut_ = true;
  const std::uint64_t target = budget_ - budget_ / 4;
  std::vector<Conversation*> quietest;
  for (auto& entry : conversations_) quietest.push_back(&entry.second);
  std::sort(quietest.begin(), quietest.end(),
            [](const Conversation* a, const Conversation* b) { return a->last_seen < b->last_seen; });
  for (Conversation* talk : quietest) {
    while (bytes_ > target && talk->kept > 0) drop_oldest(*talk);
    if (bytes_ <= target) return;
    release(*talk);  // the memory of its empty slots too
  }
}

void ContextWindow::forget_quiet_conferences() {
  for (auto it = conversations_.begin(); it != conversations_.end();) {
    if (records_ - it->second.last_seen > kQuietRecords) {
      release(it->second);
      it = conversations_.erase(it);
    } else {
      it = std::next(it);
    }
  }
}

std::vector<std::string> ContextWindow::kept_lines(std::string_view conf) const {
  std::vector<std::string> lines;
  const auto it = conversations_.find(std::string(conf));
  if (it == conversations_.end()) return lines;
  const Conversation& talk = it->second;
  for (std::size_t k = 0; k < talk.kept; ++k) lines.push_back(talk.ring[(talk.first + k) % talk.ring.size()].line);
  return lines;
}
