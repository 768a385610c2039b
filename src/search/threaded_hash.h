// SHA-256 of the bytes a LineReader reads (line_reader.h), taken on a thread
// of its own so that the search does not wait for the hash.
//
// bytes_read() copies each block into a ring of kRingBytes and returns; the
// hash thread takes the bytes from the ring in order. The search thread waits
// only while the ring is full, and is woken once half of it is free.
// take_digest() waits until the thread has hashed everything given, so the
// digest is of exactly the bytes handed in, in order: the bytes searched.
// Memory: the ring, whatever the blocks' sizes (a larger block goes through
// it in parts).
//
// Failure: whatever the hash throws on the thread (std::runtime_error,
// sha256.h) is caught there and thrown again on the caller's thread, from the
// next bytes_read() or take_digest(); after it the object may only be
// destroyed. The constructor throws the hash's error, or std::bad_alloc,
// itself. Where the system gives no thread, the bytes are hashed on the
// caller's thread as they come, with the same results. The destructor lets
// the thread finish what the ring holds, then joins it: on every path, also
// while an exception passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/thread.h"
#include "search/line_reader.h"

// The hash the thread runs the bytes through: SHA-256 (sha256.h) unless a
// test gives another. Its members may throw std::runtime_error.
class BlockHash {
 public:
  virtual ~BlockHash() = default;
  virtual void update(const char* data, std::size_t length) = 0;
  // The digest of the bytes since the last one, in hex; the next starts anew.
  virtual std::string hex_digest() = 0;
};

class ThreadedHash final : public ByteObserver {
 public:
  static constexpr std::size_t kRingBytes = std::size_t{1} << 21;
  // The most the thread hashes before it hands room back to the ring.
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 18;

  // hash: nullptr for SHA-256.
  explicit ThreadedHash(std::unique_ptr<BlockHash> hash = nullptr);
  ~ThreadedHash();

  ThreadedHash(const ThreadedHash&) = delete;
  ThreadedHash& operator=(const ThreadedHash&) = delete;

  void bytes_read(const char* data, std::size_t length) override;

  struct Digest {
    std::uint64_t bytes;  // handed in
    std::string sha256;   // hex
  };
  // The count and SHA-256 of the bytes handed in since construction or the
  // last take_digest(); the next digest starts from no bytes.
  Digest take_digest();

 private:
  static void run(void* self);
  void hash_ring();
  void throw_error();      // the thread's error, when it had one; under the lock
  void wait_for_hasher();  // under the lock: until the thread has hashed more

  std::unique_ptr<BlockHash> hash_;
  std::vector<char> ring_;
  std::uint64_t bytes_ = 0;  // handed in since the last digest; the caller's only

  ThreadLock lock_;            // guards what follows
  std::uint64_t written_ = 0;  // into the ring, all told
  std::uint64_t hashed_ = 0;   // by the thread, all told; the ring holds written_ - hashed_
  bool stop_ = false;
  bool hasher_waits_ = false;  // the thread waits for bytes
  bool writer_waits_ = false;  // the caller waits for room, or for the digest
  std::exception_ptr error_;

  Thread thread_;
  bool threaded_ = false;  // false: the caller's thread hashes
};
