// The context of matches (--context N): each conference's records around a
// match, in log order. For every conference (a record's conf id) it keeps the
// last N records not printed, in a ring; a match has them printed first,
// oldest first, and then the next N records of its conference as they are
// read. Every record is printed once.
//
// Memory is bounded two ways:
//  - a conference with no record among the last kQuietRecords read is
//    forgotten, looked for at every kSweepEvery-th record read;
//  - the bytes kept (the rings' records with the memory their strings hold)
//    stay within a budget: past it, the oldest kept records of the quietest
//    conferences (those whose last record is longest ago) are dropped until a
//    quarter of the budget is free again, and cut() turns true.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A record kept as the possible context of a later match.
struct KeptRecord {
  std::string line;          // its text
  std::size_t coded;         // where its coded message starts in line
  std::string file;          // the month log it is from
  std::uint64_t offset = 0;  // where line starts in that log
};

class ContextWindow {
 public:
  static constexpr std::uint64_t kSweepEvery = 1 << 16;
  static constexpr std::uint64_t kQuietRecords = 1 << 20;
  static constexpr std::uint64_t kDefaultBudget = std::uint64_t{256} << 20;

  explicit ContextWindow(std::size_t context, std::uint64_t budget = kDefaultBudget)
      : context_(context), budget_(budget) {}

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
  // kept.
  bool take(std::string_view conf, std::string_view line, std::size_t coded, std::string_view file,
            std::uint64_t offset = 0);

  // True once records were dropped for the budget.
  bool cut() const { return cut_; }
  // The bytes kept now.
  std::uint64_t bytes() const { return bytes_; }
  // The records kept now for conf, oldest first.
  std::vector<std::string> kept_lines(std::string_view conf) const;

 private:
  struct Conversation {
    // Its last records not printed, oldest at first: a ring whose strings
    // keep their memory, so keeping a record allocates nothing once the ring
    // is full.
    std::vector<KeptRecord> ring;
    std::size_t first = 0;
    std::size_t kept = 0;
    std::size_t after = 0;        // records still to print after a match
    std::uint64_t last_seen = 0;  // the count of records at its last one
  };

  Conversation& conversation(std::string_view conf);
  KeptRecord& slot_for_next(Conversation& talk);
  static std::uint64_t slot_bytes(const KeptRecord& slot);
  void drop_oldest(Conversation& talk);
  void release(Conversation& talk);
  void keep_within_budget();
  void forget_quiet_conferences();

  std::size_t context_;
  std::uint64_t budget_;
  std::uint64_t records_ = 0;
  std::uint64_t bytes_ = 0;
  bool cut_ = false;
  std::unordered_map<std::string, Conversation> conversations_;
};

template <class Print>
bool ContextWindow::match(std::string_view conf, Print print) {
  Conversation& talk = conversation(conf);
  for (std::size_t k = 0; k < talk.kept; ++k) {
    if (!print(static_cast<const KeptRecord&>(talk.ring[(talk.first + k) % talk.ring.size()]))) return false;
  }
  talk.first = talk.kept = 0;
  talk.after = context_;
  return true;
}
