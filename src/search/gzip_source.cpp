/*
 * Inflates concatenated gzip members from another byte source straight into the caller's buffer.
 * read drives the loop: it refills the one input block through read_stored once zlib has used it
 * up, and resets the stream at each member's start. A fault is stored rather than reported at
 * once, so the bytes inflated before it go out first and the fault follows on a later call.
 */
#include "search/gzip_source.h"

#include <zlib.h>

#include <climits>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kStoredBlock = 1 << 16;
// zlib counts in unsigned int: a read inflates at most this much at once.
constexpr std::size_t kMostAtOnce = 1u << 30;

const char kEndsEarly[] = "compressed data ends early";

std::string corrupt_after(std::uint64_t bytes) {
  return "corrupt compressed data after " + std::to_string(bytes) + " bytes";
}

}  // namespace

struct GzipSource::Inflater {
  z_stream stream{};
  std::vector<unsigned char> input = std::vector<unsigned char>(kStoredBlock);

  // 16 + MAX_WBITS: gzip members only, with their header and CRC checked.
  Inflater() {
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

GzipSource::GzipSource(ByteSource& stored) : stored_(stored), inflater_(std::make_unique<Inflater>()) {
  // Without a size, the stored source is read until it returns zero bytes.
  if (!stored.size_at_open(stored_left_)) stored_left_ = UINT64_MAX;
}

GzipSource::~GzipSource() = default;

bool GzipSource::read_stored(std::string& reason) {
  z_stream& z = inflater_->stream;
  if (stored_left_ == 0) {
    stored_ended_ = true;
    return true;
  }
  // With 70000 bytes left, the first block asks for 65536 and the second for 4464; stored_left_ is
  // then zero, and the next call marks the end without reading.
  const std::size_t want = stored_left_ < kStoredBlock ? static_cast<std::size_t>(stored_left_) : kStoredBlock;
  char* input = reinterpret_cast<char*>(inflater_->input.data());
  const std::ptrdiff_t n = stored_.read(input, want, reason);
  if (n < 0) {
    stored_failed_ = stored_ended_ = true;
    return false;
  }
  if (n == 0) {
    stored_ended_ = true;
    return true;
  }
  const std::size_t got = static_cast<std::size_t>(n);
  stored_left_ -= got;
  stored_read_ += got;
  if (stored_observer_ != nullptr) stored_observer_->bytes_read(input, got);
  z.next_in = inflater_->input.data();
  z.avail_in = static_cast<uInt>(got);
  return true;
}

bool GzipSource::read_rest(std::string& reason) {
  if (stored_failed_) return false;
  while (!stored_ended_) {
    if (!read_stored(reason)) return false;
  }
  // The unused rest of the block is dropped, so a later inflate sees no input.
  inflater_->stream.avail_in = 0;
  return true;
}

std::ptrdiff_t GzipSource::read(char* to, std::size_t room, std::string& reason) {
  z_stream& z = inflater_->stream;
  if (room > kMostAtOnce) room = kMostAtOnce;
  z.next_out = reinterpret_cast<unsigned char*>(to);
  z.avail_out = static_cast<uInt>(room);
  while (fault_.empty() && z.avail_out > 0) {
    if (z.avail_in == 0 && !stored_ended_) {
      std::string why;
      if (!read_stored(why)) {
        fault_ = why;
        break;
      }
    }
    // The stored bytes have ended. Ending between members is a clean end; ending inside a member,
    // or before the first one, since in_member_ starts true, is the early-end fault.
    if (z.avail_in == 0 && stored_ended_) {
      if (in_member_) fault_ = kEndsEarly;
      break;
    }
    if (!in_member_) {
      inflateReset(&z);
      in_member_ = true;
    }
    const int status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      in_member_ = false;
    } else if (status == Z_MEM_ERROR) {
      throw std::bad_alloc();
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      fault_ = corrupt_after(handed_out_ + (room - z.avail_out));
    }
  }
  const std::size_t produced = room - z.avail_out;
  handed_out_ += produced;
  if (produced > 0) return static_cast<std::ptrdiff_t>(produced);
  // fault_ is never cleared, so every read after the fault's first report also returns -1.
  if (fault_.empty()) return 0;
  reason = fault_;
  return -1;
}

bool GzipSource::size_at_open(std::uint64_t&) const { return false; }

bool GzipSource::size_now(std::uint64_t&) const { return false; }
