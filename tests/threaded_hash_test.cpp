// The hash of the bytes searched, taken on a thread of its own: the digest is
// SHA-256 of exactly the bytes handed in, in order, however they are split and
// however they fill the ring; a failure of the hash on the thread reaches the
// caller; the thread is done with every byte before the object is gone.
#include "search/threaded_hash.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sha256.h"

namespace {

constexpr std::size_t kRing = ThreadedHash::kRingBytes;
constexpr std::size_t kReaderBlock = std::size_t{1} << 18;  // what LineReader reads at a time

std::string sha256_of(const std::string& bytes) {
  Sha256 hash;
  hash.update(bytes.data(), bytes.size());
  return hash.hex_digest();
}

// Bytes that differ from position to position, so that a part hashed twice,
// left out or out of order changes the digest.
std::string bytes_of(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242u;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state);
  }
  return bytes;
}

void feed(ThreadedHash& hash, const std::string& bytes, std::size_t piece) {
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    hash.bytes_read(bytes.data() + at, std::min(piece, bytes.size() - at));
  }
}

TEST(ThreadedHash, DigestOfTheBytesHandedIn) {
  const std::size_t kWhole = SIZE_MAX;
  const struct {
    const char* what;
    std::size_t size;
    std::size_t piece;
  } cases[] = {
      {"no bytes", 0, kWhole},
      {"one byte", 1, kWhole},
      {"one reader block", kReaderBlock, kReaderBlock},
      {"blocks that fill the ring exactly", kRing, kReaderBlock},
      {"one byte more than the ring", kRing + 1, kReaderBlock},
      {"many blocks, beyond the ring", 3 * kRing + 12345, kReaderBlock},
      {"small uneven pieces", kRing + 777, 4093},
      {"one piece larger than the ring", 2 * kRing + 5, kWhole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = bytes_of(c.size);
    ThreadedHash hash;
    feed(hash, bytes, c.piece);
    const ThreadedHash::Digest digest = hash.take_digest();
    EXPECT_EQ(digest.bytes, c.size);
    EXPECT_EQ(digest.sha256, sha256_of(bytes));
  }
}

// FIPS 180-4's examples, independent of the system's SHA-256.
TEST(ThreadedHash, KnownDigests) {
  ThreadedHash hash;
  EXPECT_EQ(hash.take_digest().sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  feed(hash, "abc", 1);
  EXPECT_EQ(hash.take_digest().sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  feed(hash, std::string(1000000, 'a'), 4093);
  EXPECT_EQ(hash.take_digest().sha256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// One object serves the months of a run: each digest is of its own month's
// bytes only.
TEST(ThreadedHash, EachDigestStartsAnew) {
  const std::string months[] = {bytes_of(kRing + 3), "", bytes_of(5), bytes_of(3 * kRing)};
  ThreadedHash hash;
  for (const std::string& month : months) {
    SCOPED_TRACE(month.size());
    feed(hash, month, kReaderBlock);
    const ThreadedHash::Digest digest = hash.take_digest();
    EXPECT_EQ(digest.bytes, month.size());
    EXPECT_EQ(digest.sha256, sha256_of(month));
  }
}

// A hash that fails, as the system's may, once it has taken fail_at bytes;
// it counts what it took where the test can read it after the object is gone.
struct FailingHash final : BlockHash {
  std::size_t fail_at;
  std::size_t* taken;
  FailingHash(std::size_t fail, std::size_t* count) : fail_at(fail), taken(count) {}
  void update(const char*, std::size_t length) override {
    if (*taken + length > fail_at) throw std::runtime_error("SHA-256: EVP_DigestUpdate failed");
    *taken += length;
  }
  std::string hex_digest() override { return "digest"; }
};

TEST(ThreadedHash, TheThreadsFailureReachesTheCaller) {
  const struct {
    const char* what;
    std::size_t fail_at;
    std::size_t size;  // handed in before the digest is asked for
  } cases[] = {
      {"at once, while the caller fills the ring many times over", 0, 8 * kRing},
      {"late in the bytes, the caller still handing them in", 5 * kRing, 8 * kRing},
      {"on the last bytes, while the caller waits for the digest", 100, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t taken = 0;
    ThreadedHash hash(std::make_unique<FailingHash>(c.fail_at, &taken));
    const std::string bytes = bytes_of(c.size);
    try {
      feed(hash, bytes, kReaderBlock);
      hash.take_digest();
      ADD_FAILURE() << "no error reached the caller";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "SHA-256: EVP_DigestUpdate failed");
    }
    EXPECT_LE(taken, c.fail_at);
    // Once it failed, every later call fails too.
    EXPECT_THROW(hash.take_digest(), std::runtime_error);
  }
}

// An object dropped with bytes in the ring (an exception passing through the
// search) stops its thread only after the thread is done with them: nothing
// runs on after the object, and its memory, are gone.
TEST(ThreadedHash, TheThreadIsJoinedWhenTheObjectGoes) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{10}, kRing, 4 * kRing + 1}) {
    SCOPED_TRACE(size);
    std::size_t taken = 0;
    {
      ThreadedHash hash(std::make_unique<FailingHash>(SIZE_MAX, &taken));
      feed(hash, bytes_of(size), kReaderBlock);
    }
    EXPECT_EQ(taken, size);
  }
}

}  // namespace
