// Where the line reader's bytes come from: a month log on disk
// (file_source.h), bytes in memory (memory_source.h) for tests and fuzzers,
// and whatever else can hand out bytes in order, such as a compressed month.
//
// The rule of a source that grows while it is read: a log is searched as it
// was when it was opened. The reader reads no more than size_at_open(); a
// last line without a line end is left out when size_now() has grown past
// that size since, for it was still being written. A source that shrinks
// simply ends early; one without a size is read to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ByteSource {
 public:
  // Reads up to room bytes into to, in order. The count read, 0 at the end,
  // or -1 on a read error, with reason set.
  virtual std::ptrdiff_t read(char* to, std::size_t room, std::string& reason) = 0;
  // The size when the source was opened. False when it has none (a pipe, a
  // device, a pseudo file).
  virtual bool size_at_open(std::uint64_t& size) const = 0;
  // The size now; false when it has none.
  virtual bool size_now(std::uint64_t& size) const = 0;

 protected:
  ~ByteSource() = default;
};
