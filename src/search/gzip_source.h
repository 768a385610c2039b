// A month stored compressed (mcu_event_log_YYYY_MM.txt.gz) as a source of
// bytes (byte_source.h): the decompressed bytes of its gzip members, one after
// another, as gzip writes concatenated members, inflated with zlib as they are
// read. The stored bytes come from another source, the archive's file.
//
// Bounds: a read inflates into the caller's room and nothing else; besides
// zlib's window of 32 KiB the source holds one block of stored bytes. So an
// archive that inflates to any size (a decompression bomb) is read as a
// stream, in the memory of a plain month and at the speed of zlib.
//
// What is read: the stored bytes up to the size the archive had when it was
// opened (all of them when it has none), so an archive that grows while it is
// searched is read as it was at the open. The decompressed bytes have no size
// known in advance: size_at_open() and size_now() say so, and the line reader
// reads them to their end.
//
// Faults, each a read error after the bytes inflated before it were handed
// out (the results before it stand):
//  - bytes that are not gzip, a flipped bit in the data, a trailer whose CRC or
//    length does not match, anything but a member after a member:
//    "corrupt compressed data after N bytes";
//  - stored bytes that end inside a member, an empty file included:
//    "compressed data ends early";
//  - a read error of the stored bytes: its reason.
// N counts the decompressed bytes handed out before the fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "search/byte_source.h"
#include "search/line_reader.h"

class GzipSource final : public ByteSource {
 public:
  // stored must outlive this source; its reading starts here.
  explicit GzipSource(ByteSource& stored);
  ~GzipSource();
  GzipSource(const GzipSource&) = delete;
  GzipSource& operator=(const GzipSource&) = delete;

  // Tells observer of every stored byte read from now on, in order; nullptr
  // for nobody.
  void observe_stored(ByteObserver* observer) { stored_observer_ = observer; }

  // Reads the stored bytes not yet read, up to the size at the open, for the
  // observer only: so that it sees the whole archive as it was opened even
  // when the reader stopped early (a Ctrl-Z, a fault). False on a read error,
  // with reason.
  bool read_rest(std::string& reason);

  // The stored bytes read so far.
  std::uint64_t stored_read() const { return stored_read_; }

  std::ptrdiff_t read(char* to, std::size_t room, std::string& reason) override;
  bool size_at_open(std::uint64_t& size) const override;
  bool size_now(std::uint64_t& size) const override;

 private:
  struct Inflater;

  // Reads the next block of stored bytes into the inflater's input. False on
  // a read error, with reason; at the end it reads nothing.
  bool read_stored(std::string& reason);

  ByteSource& stored_;
  std::unique_ptr<Inflater> inflater_;
  ByteObserver* stored_observer_ = nullptr;
  std::uint64_t stored_left_;      // stored bytes left of the size at the open
  std::uint64_t stored_read_ = 0;  // stored bytes read
  std::uint64_t handed_out_ = 0;   // decompressed bytes handed out
  bool stored_ended_ = false;      // the stored bytes are all read
  bool stored_failed_ = false;     // reading them failed
  bool in_member_ = true;          // a member is due or under way: the stored bytes may not end here
  std::string fault_;              // the fault to tell at the next read, once the bytes before it are out
};
