#include "search/threaded_hash.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/sha256.h"

namespace {

struct Sha256Hash final : BlockHash {
  Sha256 sha256;
  void update(const char* data, std::size_t length) override { sha256.update(data, length); }
  std::string hex_digest() override { return sha256.hex_digest(); }
};

}  // namespace

ThreadedHash::ThreadedHash(std::unique_ptr<BlockHash> hash)
    : hash_(hash ? std::move(hash) : std::make_unique<Sha256Hash>()), ring_(kRingBytes) {
  threaded_ = thread_.start(&ThreadedHash::run, this);
}

ThreadedHash::~ThreadedHash() {
  if (!threaded_) return;
  {
    LockHeld held(lock_);
    stop_ = true;
    lock_.wake_all();
  }
  thread_.join();
}

void ThreadedHash::run(void* self) { static_cast<ThreadedHash*>(self)->hash_ring(); }

// The thread: hashes what the ring holds, in pieces, until told to stop with
// the ring empty, or until the hash fails.
void ThreadedHash::hash_ring() {
  LockHeld held(lock_);
  for (;;) {
    while (written_ == hashed_ && !stop_) {
      hasher_waits_ = true;
      lock_.wait();
      hasher_waits_ = false;
    }
    if (written_ == hashed_) return;
    const std::size_t at = static_cast<std::size_t>(hashed_ % kRingBytes);
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>({written_ - hashed_, kRingBytes - at, kPieceBytes}));
    // The writer never touches bytes the ring holds, so they are hashed
    // without the lock.
    lock_.unlock();
    try {
      hash_->update(ring_.data() + at, piece);
    } catch (...) {
      lock_.lock();
      error_ = std::current_exception();
      lock_.wake_all();
      return;
    }
    lock_.lock();
    hashed_ += piece;
    // The writer is woken when half the ring is free, or all of it (for a
    // digest), not for every piece: fewer switches between the threads.
    if (writer_waits_ && (written_ - hashed_ <= kRingBytes / 2)) lock_.wake_all();
  }
}

void ThreadedHash::throw_error() {
  if (error_) std::rethrow_exception(error_);
}

void ThreadedHash::bytes_read(const char* data, std::size_t length) {
  bytes_ += length;
  if (!threaded_) {
    hash_->update(data, length);
    return;
  }
  while (length > 0) {
    std::size_t at = 0;
    std::size_t part = 0;
    {
      LockHeld held(lock_);
      while (written_ - hashed_ == kRingBytes && !error_) wait_for_hasher();
      throw_error();
      at = static_cast<std::size_t>(written_ % kRingBytes);
      const std::uint64_t room = kRingBytes - (written_ - hashed_);
      part = static_cast<std::size_t>(std::min<std::uint64_t>({length, room, kRingBytes - at}));
    }
    // The thread does not touch the free part of the ring: copied without the lock.
    std::memcpy(ring_.data() + at, data, part);
    data += part;
    length -= part;
    LockHeld held(lock_);
    written_ += part;
    if (hasher_waits_) lock_.wake_all();
  }
}

void ThreadedHash::wait_for_hasher() {
  writer_waits_ = true;
  lock_.wait();
  writer_waits_ = false;
}

ThreadedHash::Digest ThreadedHash::take_digest() {
  if (threaded_) {
    LockHeld held(lock_);
    while (hashed_ != written_ && !error_) wait_for_hasher();
    throw_error();
  }
  // The thread waits on an empty ring and does not touch the hash.
  Digest digest{bytes_, hash_->hex_digest()};
  bytes_ = 0;
  return digest;
}
