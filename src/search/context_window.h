// The context of matches (--context N): each conference's records around a
// match, in log order. For every conference (a record's conf id) it keeps the
// last N records not printed, in a ring; a match has them printed first,
// oldest first, and then the next N records of its conference as they are
// read. Every record is printed once.
//
// A record kept is not copied when it is taken: the window refers to the
// caller's bytes until hold(), which copies the records still kept. The
// caller calls hold() before the bytes it passed to take() change (the scan:
// before its reader reuses a chunk's buffer), so that only the few records
// still kept at the end of a chunk are copied, not every record read.
//
// Memory is bounded two ways:
//  - a conference with no record among the last kQuietRecords read is
//    forgotten, looked for at every kSweepEvery-th record read;
//  - the bytes kept stay within a budget: past it, the oldest kept records of
//    the quietest conferences (those whose last record is longest ago) are
//    dropped until a quarter of the budget is free again, and cut() turns
//    true. A ring's slot is charged as a slot of two std::strings (the line
//    and the file name) that every record kept in it was assigned to: grown
//    to the record's size, and at least doubled when it grows, as libstdc++
//    grows a string. The charge does not depend on when copies are made, so
//    the same records are dropped whether they were copied or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A record kept as the possible context of a later match, as it is handed
// out to be printed.
struct KeptRecord {
  // Its text, followed by a byte that is no base64 character (a line end, a
  // NUL, or the NUL after a copy).
  std::string_view line;
  std::size_t coded;         // where its coded message starts in line
  std::string_view file;     // the month log it is from
  std::uint64_t offset = 0;  // where line starts in that log
};

class ContextWindow {
 public:
  static constexpr std::uint64_t kSweepEvery = 1 << 16;
  static constexpr std::uint64_t kQuietRecords = 1 << 20;
  static constexpr std::uint64_t kDefaultBudget = std::uint64_t{256} << 20;

  explicit ContextWindow(std::size_t context, std::uint64_t budget = kDefaultBudget);

  // Every record read, in order, of a conference or not.
  void count_record() {
    if (++records_ % kSweepEvery == 0) forget_quiet_conferences();
  }

  // A match of conference conf: hands its kept records to print, oldest
  // first, forgets them, and has conf's next records printed after it. False
  // as soon as print returns false.
  template <class Print>
  bool match(std::string_view conf, Print print);

  // A record of conference conf that is no match, its line at offset in
  // file: true when it is to be printed now, after a match; otherwise it is
  // kept, and line (with the byte after it) must stay as it is until the next
  // hold().
  bool take(std::string_view conf, std::string_view line, std::size_t coded, std::string_view file,
            std::uint64_t offset = 0);

  // Copies the records kept whose bytes are still the caller's.
  void hold();

  // True once records were dropped for the budget.
  bool cut() const { return cut_; }
  // The bytes charged for what is kept now.
  std::uint64_t bytes() const { return bytes_; }
  // The records kept now for conf, oldest first.
  std::vector<std::string> kept_lines(std::string_view conf) const;

 private:
  // A place in a ring: a record kept, in the caller's bytes (text) or, once
  // held, in copy, whose memory is kept for the next record.
  struct Slot {
    const char* text = nullptr;  // the caller's bytes; nullptr once held
    std::size_t length = 0;
    std::size_t coded = 0;
    std::string_view file;
    std::uint64_t offset = 0;
    std::string copy;
    std::size_t line_charge;
    std::size_t file_charge;

    KeptRecord kept() const {
      return {text ? std::string_view(text, length) : std::string_view(copy), coded, file, offset};
    }
  };

  struct Conversation {
    std::string conf;
    std::uint64_t hash = 0;
    // Its last records not printed, oldest at first.
    std::vector<Slot> ring;
    std::size_t first = 0;
    std::size_t kept = 0;
    std::size_t after = 0;        // records still to print after a match
    std::uint64_t last_seen = 0;  // the count of records at its last one
  };

  std::size_t conversation(std::string_view conf);
  void index_conversations(std::size_t table_size);
  std::size_t slot_for_next(Conversation& talk);
  std::uint64_t charge(const Slot& slot) const;
  void drop_oldest(Conversation& talk);
  void release(Conversation& talk);
  void keep_within_budget();
  void forget_quiet_conferences();
  std::string_view held_name(std::string_view file);

  std::size_t context_;
  std::uint64_t budget_;
  std::uint64_t records_ = 0;
  std::uint64_t bytes_ = 0;
  bool cut_ = false;
  std::vector<Conversation> talks_;
  // Open addressing over talks_ by the conf id's hash: the hash and an index
  // + 1 (0 for none), so that a miss reads no conversation; a power of two,
  // at least twice the conversations.
  struct Entry {
    std::uint64_t hash = 0;
    std::size_t talk = 0;
  };
  std::vector<Entry> table_;
  // The slots (conversation, place in its ring) that may hold the caller's
  // bytes; hold() copies those that still do.
  std::vector<std::pair<std::size_t, std::size_t>> borrowed_;
  std::deque<std::string> names_;  // the month logs' names, each once
};

template <class Print>
bool ContextWindow::match(std::string_view conf, Print print) {
  Conversation& talk = talks_[conversation(conf)];
  for (std::size_t k = 0; k < talk.kept; ++k) {
    Slot& slot = talk.ring[(talk.first + k) % talk.ring.size()];
    if (!print(slot.kept())) return false;
    slot.text = nullptr;  // printed: nothing left to copy
  }
  talk.first = talk.kept = 0;
  talk.after = context_;
  return true;
}
