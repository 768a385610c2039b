#include "search/context_window.h"

#include <algorithm>

namespace {

const std::size_t kEmptyCapacity = std::string().capacity();
// What a slot costs besides its strings' bytes: the line, the file name and
// the coded offset.
constexpr std::size_t kSlotCharge = 2 * sizeof(std::string) + sizeof(std::size_t);
constexpr std::size_t kFirstTableSize = 64;

// The capacity of a string of capacity capacity once size bytes are assigned
// to it: as it was when they fit, else size, but at least twice what it was.
std::size_t grown(std::size_t capacity, std::size_t size) {
  if (size <= capacity) return capacity;
  return std::max(size, 2 * capacity);
}

// FNV-1a, as conf ids are a few bytes, with its high bits folded into the low
// ones that pick a place in the table: ids that differ in their last digit
// alone would otherwise crowd together.
std::uint64_t hash_of(std::string_view conf) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : conf) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  return hash ^ hash >> 33;
}

}  // namespace

ContextWindow::ContextWindow(std::size_t context, std::uint64_t budget)
    : context_(context), budget_(budget), table_(kFirstTableSize) {}

std::size_t ContextWindow::conversation(std::string_view conf) {
  const std::uint64_t hash = hash_of(conf);
  const std::size_t mask = table_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash) & mask;
  for (; table_[at].talk != 0; at = (at + 1) & mask) {
    if (table_[at].hash != hash) continue;
    Conversation& talk = talks_[table_[at].talk - 1];
    if (talk.conf == conf) {
      talk.last_seen = records_;
      return table_[at].talk - 1;
    }
  }
  Conversation& added = talks_.emplace_back();
  added.conf.assign(conf);
  added.hash = hash;
  added.last_seen = records_;
  table_[at] = {hash, talks_.size()};
  if (talks_.size() * 2 > table_.size()) index_conversations(table_.size() * 2);
  return talks_.size() - 1;
}

void ContextWindow::index_conversations(std::size_t table_size) {
  table_.assign(table_size, Entry{});
  const std::size_t mask = table_size - 1;
  for (std::size_t k = 0; k < talks_.size(); ++k) {
    std::size_t at = static_cast<std::size_t>(talks_[k].hash) & mask;
    while (table_[at].talk != 0) at = (at + 1) & mask;
    table_[at] = {talks_[k].hash, k + 1};
  }
}

std::uint64_t ContextWindow::charge(const Slot& slot) const {
  return kSlotCharge + slot.line_charge + slot.file_charge;
}

std::size_t ContextWindow::slot_for_next(Conversation& talk) {
  if (talk.ring.size() < context_ && talk.kept == talk.ring.size()) {
    ++talk.kept;
    Slot& added = talk.ring.emplace_back();
    added.line_charge = added.file_charge = kEmptyCapacity;
    bytes_ += charge(added);
    return talk.ring.size() - 1;
  }
  if (talk.kept < context_) return (talk.first + talk.kept++) % talk.ring.size();
  const std::size_t oldest = talk.first;
  talk.first = (talk.first + 1) % talk.ring.size();
  return oldest;
}

std::string_view ContextWindow::held_name(std::string_view file) {
  if (names_.empty() || names_.back() != file) names_.emplace_back(file);
  return names_.back();
}

bool ContextWindow::take(std::string_view conf, std::string_view line, std::size_t coded, std::string_view file,
                         std::uint64_t offset) {
  const std::size_t index = conversation(conf);
  Conversation& talk = talks_[index];
  if (talk.after > 0) {
    --talk.after;
    return true;
  }
  const std::size_t place = slot_for_next(talk);
  Slot& slot = talk.ring[place];
  bytes_ -= charge(slot);
  if (slot.text == nullptr) borrowed_.emplace_back(index, place);
  slot.text = line.data();
  slot.length = line.size();
  slot.coded = coded;
  slot.file = held_name(file);
  slot.offset = offset;
  slot.line_charge = grown(slot.line_charge, line.size());
  slot.file_charge = grown(slot.file_charge, file.size());
  bytes_ += charge(slot);
  if (bytes_ > budget_) keep_within_budget();
  return false;
}

void ContextWindow::hold() {
  // An entry may be out of date: its slot printed, dropped, or its ring
  // released since. Only a slot that still refers to the caller's bytes is
  // copied.
  for (const auto& [index, place] : borrowed_) {
    if (index >= talks_.size() || place >= talks_[index].ring.size()) continue;
    Slot& slot = talks_[index].ring[place];
    if (slot.text == nullptr) continue;
    slot.copy.assign(slot.text, slot.length);
    slot.text = nullptr;
  }
  borrowed_.clear();
}

void ContextWindow::drop_oldest(Conversation& talk) {
  Slot& oldest = talk.ring[talk.first];
  bytes_ -= charge(oldest);
  oldest.text = nullptr;
  std::string().swap(oldest.copy);
  oldest.line_charge = oldest.file_charge = kEmptyCapacity;
  bytes_ += charge(oldest);
  talk.first = (talk.first + 1) % talk.ring.size();
  --talk.kept;
}

void ContextWindow::release(Conversation& talk) {
  for (const Slot& slot : talk.ring) bytes_ -= charge(slot);
  std::vector<Slot>().swap(talk.ring);
  talk.first = talk.kept = 0;
}

void ContextWindow::keep_within_budget() {
  cut_ = true;
  const std::uint64_t target = budget_ - budget_ / 4;
  std::vector<Conversation*> quietest;
  for (Conversation& talk : talks_) quietest.push_back(&talk);
  std::sort(quietest.begin(), quietest.end(),
            [](const Conversation* a, const Conversation* b) { return a->last_seen < b->last_seen; });
  for (Conversation* talk : quietest) {
    while (bytes_ > target && talk->kept > 0) drop_oldest(*talk);
    if (bytes_ <= target) return;
    release(*talk);  // the memory of its empty slots too
  }
}

void ContextWindow::forget_quiet_conferences() {
  const auto quiet = [this](const Conversation& talk) { return records_ - talk.last_seen > kQuietRecords; };
  if (std::none_of(talks_.begin(), talks_.end(), quiet)) return;
  // The conversations move: their records are copied first, while the
  // caller's bytes are still there.
  hold();
  for (Conversation& talk : talks_) {
    if (quiet(talk)) release(talk);
  }
  talks_.erase(std::remove_if(talks_.begin(), talks_.end(), quiet), talks_.end());
  std::size_t table_size = kFirstTableSize;
  while (talks_.size() * 2 > table_size) table_size *= 2;
  index_conversations(table_size);
}

std::vector<std::string> ContextWindow::kept_lines(std::string_view conf) const {
  std::vector<std::string> lines;
  for (const Conversation& talk : talks_) {
    if (talk.conf != conf) continue;
    for (std::size_t k = 0; k < talk.kept; ++k) {
      lines.emplace_back(talk.ring[(talk.first + k) % talk.ring.size()].kept().line);
    }
  }
  return lines;
}
