#include "search/memory_source.h"

#include <algorithm>
#include <cstring>

void MemorySource::grow_when_due() {
  if (read_ < grow_at_) return;
  bytes_ += more_;
  grow_at_ = std::string::npos;
}

std::ptrdiff_t MemorySource::read(char* to, std::size_t room, std::string& reason) {
  if (read_ >= fail_at_) {
    reason = failure_;
    return -1;
  }
  grow_when_due();
  std::size_t n = std::min(room, bytes_.size() - read_);
  // Stop at the points where the source changes, so that they come between reads.
  if (grow_at_ > read_) n = std::min(n, grow_at_ - read_);
  if (fail_at_ > read_) n = std::min(n, fail_at_ - read_);
  std::memcpy(to, bytes_.data() + read_, n);
  read_ += n;
  grow_when_due();
  return static_cast<std::ptrdiff_t>(n);
}
