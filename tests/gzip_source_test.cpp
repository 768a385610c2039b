#include "search/gzip_source.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/sha256.h"
#include "search/line_reader.h"
#include "search/memory_source.h"
#include "support/gzip.h"

namespace {

using namespace std::string_literals;

// Lines of text with random words, so that the archive is not tiny.
std::string some_lines(unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::string text;
  for (int n = 0; n < count; ++n) {
    text += "line " + std::to_string(n) + ":";
    for (int w = 0; w < 8; ++w) text += " " + std::to_string(rng());
    text += "\r\n";
  }
  return text;
}

// What a source hands out, read in blocks of block bytes, and how it ended.
struct Outcome {
  std::string bytes;
  bool failed = false;
  std::string reason;
};

Outcome read_whole(ByteSource& source, std::size_t block = 4096) {
  Outcome out;
  std::string buffer(block, '\0');
  for (;;) {
    const std::ptrdiff_t n = source.read(&buffer[0], buffer.size(), out.reason);
    if (n < 0) {
      out.failed = true;
      return out;
    }
    if (n == 0) return out;
    out.bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

struct Hashed final : ByteObserver {
  Sha256 hash;
  std::uint64_t bytes = 0;
  void bytes_read(const char* data, std::size_t length) override {
    hash.update(data, length);
    bytes += length;
  }
};

std::string sha256_of(const std::string& bytes) {
  Sha256 hash;
  hash.update(bytes.data(), bytes.size());
  return hash.hex_digest();
}

const std::string kFirst = some_lines(1, 300);
const std::string kSecond = some_lines(2, 200);
const std::string kArchive = gzip(kFirst);

std::string flipped(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
  return bytes;
}

struct ArchiveCase {
  const char* what;
  std::string stored;
  std::string bytes;   // what is handed out before the end or the fault
  std::string reason;  // empty: it ends without a fault
};

const ArchiveCase kArchives[] = {
    {"one member", kArchive, kFirst, ""},
    {"several members are one stream", kArchive + gzip(kSecond, 9) + gzip("", 1), kFirst + kSecond, ""},
    {"a member of nothing", gzip(""), "", ""},
    {"an empty file holds no member", "", "", "compressed data ends early"},
    {"plain text named .gz", kFirst, "", "corrupt compressed data after 0 bytes"},
    {"the header alone", kArchive.substr(0, 10), "", "compressed data ends early"},
    {"the trailer's CRC flipped", flipped(kArchive, kArchive.size() - 6), kFirst,
     "corrupt compressed data after " + std::to_string(kFirst.size()) + " bytes"},
    {"the trailer's length flipped", flipped(kArchive, kArchive.size() - 2), kFirst,
     "corrupt compressed data after " + std::to_string(kFirst.size()) + " bytes"},
    {"bytes after a member that are no member", kArchive + "trailing text\n", kFirst,
     "corrupt compressed data after " + std::to_string(kFirst.size()) + " bytes"},
    {"a member cut in its trailer", kArchive.substr(0, kArchive.size() - 3), kFirst, "compressed data ends early"},
};

TEST(GzipSource, ArchivesAndTheirFaults) {
  for (const auto& c : kArchives) {
    SCOPED_TRACE(c.what);
    for (std::size_t block : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20}) {
      SCOPED_TRACE(block);
      MemorySource stored(c.stored);
      GzipSource source(stored);
      const Outcome out = read_whole(source, block);
      EXPECT_EQ(out.bytes, c.bytes);
      EXPECT_EQ(out.failed, !c.reason.empty());
      EXPECT_EQ(out.reason, c.reason);
      // A fault stays: the reader may ask again.
      std::string again;
      char byte = 0;
      EXPECT_EQ(source.read(&byte, 1, again), c.reason.empty() ? 0 : -1);
      std::uint64_t size = 0;
      EXPECT_FALSE(source.size_at_open(size));
      EXPECT_FALSE(source.size_now(size));
    }
  }
}

// A flipped byte in the data is found by inflate or at the latest by the
// CRC; the count told is of the bytes handed out before it.
TEST(GzipSource, FlippedDataByteIsCorrupt) {
  for (std::size_t at = 10; at + 8 < kArchive.size(); at += 97) {
    SCOPED_TRACE(at);
    MemorySource stored(flipped(kArchive, at));
    GzipSource source(stored);
    const Outcome out = read_whole(source);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.reason.rfind("corrupt compressed data after ", 0), 0u) << out.reason;
    EXPECT_EQ(out.reason, "corrupt compressed data after " + std::to_string(out.bytes.size()) + " bytes");
  }
}

// Cut anywhere, an archive ends early, after a part of its text.
TEST(GzipSource, CutAtEveryKibibyte) {
  ASSERT_GT(kArchive.size(), 4096u);
  for (std::size_t cut = 0; cut < kArchive.size(); cut += 1024) {
    SCOPED_TRACE(cut);
    MemorySource stored(kArchive.substr(0, cut));
    GzipSource source(stored);
    const Outcome out = read_whole(source);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.reason, "compressed data ends early");
    EXPECT_EQ(kFirst.compare(0, out.bytes.size(), out.bytes), 0) << "a prefix of the text";
    EXPECT_LT(out.bytes.size(), kFirst.size());
  }
}

// What is appended to the archive after the open is not read: the archive is
// read as it was then, like a plain month.
TEST(GzipSource, GrowingArchiveIsReadAsOpened) {
  MemorySource stored(kArchive);
  stored.grow_after(1000, gzip("appended later\n"));
  GzipSource source(stored);
  Hashed seen;
  source.observe_stored(&seen);
  const Outcome out = read_whole(source);
  EXPECT_FALSE(out.failed) << out.reason;
  EXPECT_EQ(out.bytes, kFirst);
  EXPECT_EQ(seen.bytes, kArchive.size());
  EXPECT_EQ(seen.hash.hex_digest(), sha256_of(kArchive));
}

TEST(GzipSource, StoredReadErrorIsTold) {
  MemorySource stored(kArchive);
  stored.fail_after(2000, "Input/output error");
  GzipSource source(stored);
  const Outcome out = read_whole(source);
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(out.reason, "Input/output error");
  EXPECT_EQ(kFirst.compare(0, out.bytes.size(), out.bytes), 0);
}

// The observer of the stored bytes sees the whole archive, also when the
// reading stopped early: its digest is the file's.
TEST(GzipSource, RestOfTheStoredBytesIsObserved) {
  // More than one block of stored bytes.
  const std::string stored_bytes = kArchive + gzip(some_lines(3, 20000), 1);
  MemorySource stored(stored_bytes);
  GzipSource source(stored);
  Hashed seen;
  source.observe_stored(&seen);
  char some[100];
  std::string reason;
  ASSERT_GT(source.read(some, sizeof some, reason), 0);
  EXPECT_LT(source.stored_read(), stored_bytes.size());
  ASSERT_TRUE(source.read_rest(reason)) << reason;
  EXPECT_EQ(source.stored_read(), stored_bytes.size());
  EXPECT_EQ(seen.bytes, stored_bytes.size());
  EXPECT_EQ(seen.hash.hex_digest(), sha256_of(stored_bytes));
}

// Through the line reader, the decompressed bytes follow the plain month's
// line rules: CR LF, a NUL, a last line without its end, a Ctrl-Z.
TEST(GzipSource, LinesAsInAPlainMonth) {
  const std::string text =
      "one\r\ntwo\0x\nthree\x1A"
      "after\n"s;
  for (const std::string& stored_bytes : {text, gzip(text)}) {
    MemorySource plain(stored_bytes);
    MemorySource packed(stored_bytes);
    const bool is_archive = stored_bytes != text;
    GzipSource archive(packed);
    ByteSource& source = is_archive ? static_cast<ByteSource&>(archive) : plain;
    LineReader reader;
    reader.start(source);
    std::string lines;
    Chunk chunk;
    while (reader.next_chunk(chunk)) {
      Line line;
      while (take_line(chunk, line)) lines += std::string(line.text, line.length) + (line.ended ? "|" : "<no end>");
    }
    EXPECT_FALSE(reader.failed()) << reader.reason();
    EXPECT_EQ(lines, "one|two\0x|three<no end>"s) << (is_archive ? "archive" : "plain");
  }
}

}  // namespace
