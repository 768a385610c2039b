// Bytes in memory as a source of bytes (byte_source.h), for tests and
// fuzzers: no file is written to be read back. It can stand for a log that
// the server writes to while it is read (grow_after) and for a disk that
// fails (fail_after).
#pragma once

#include <string>
#include <string_view>

#include "search/byte_source.h"

class MemorySource final : public ByteSource {
 public:
  // bytes are copied; their size is the size at the open.
  explicit MemorySource(std::string_view bytes) : bytes_(bytes), size_at_open_(bytes.size()) {}

  // Once read() has handed out at least after bytes, more is appended, as a
  // writer appends to a log.
  void grow_after(std::size_t after, std::string_view more) {
    grow_at_ = after;
    more_ = more;
  }
  // Once read() has handed out at least after bytes, every read fails with
  // reason.
  void fail_after(std::size_t after, std::string_view reason) {
    fail_at_ = after;
    failure_ = reason;
  }

  std::ptrdiff_t read(char* to, std::size_t room, std::string& reason) override;
  bool size_at_open(std::uint64_t& size) const override {
    size = size_at_open_;
    return true;
  }
  bool size_now(std::uint64_t& size) const override {
    size = bytes_.size();
    return true;
  }

 private:
  void grow_when_due();

  std::string bytes_;
  std::size_t size_at_open_;
  std::size_t read_ = 0;
  std::size_t grow_at_ = std::string::npos;
  std::string more_;
  std::size_t fail_at_ = std::string::npos;
  std::string failure_;
};
