#include "search/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "search/file_source.h"
#include "search/memory_source.h"
#include "support/fixture.h"

namespace {

using namespace std::string_literals;

std::string read_source(ByteSource& source, bool& failed, const std::string* bytes = nullptr);

// Whether the line handed out at offset is there in the source's bytes.
bool found_at(const std::string& bytes, std::uint64_t offset, const Line& line) {
  return offset <= bytes.size() &&
         bytes.compare(static_cast<std::size_t>(offset), line.length, line.text, line.length) == 0;
}

// Every line the reader gives for the file, with "|" for an LF that ended it.
std::string read_all(const Fixture& f, const std::string& bytes, bool& failed) {
  f.write("log.txt", bytes);
  FileSource file;
  std::string reason;
  EXPECT_EQ(file.open((f.dir() / "log.txt").string(), reason), OpenStatus::opened);
  return read_source(file, failed, &bytes);
}

// The same for any source; with bytes (the source's), each line's offset is
// checked against them.
std::string read_source(ByteSource& source, bool& failed, const std::string* bytes) {
  LineReader reader;
  reader.start(source);
  std::string seen;
  Chunk chunk;
  while (reader.next_chunk(chunk)) {
    EXPECT_LT(chunk.begin, chunk.end);
    const char* const start = chunk.begin;
    Line line;
    while (take_line(chunk, line)) {
      if (bytes != nullptr) {
        EXPECT_TRUE(found_at(*bytes, chunk.offset + static_cast<std::uint64_t>(line.text - start), line))
            << "a line's offset in the source";
      }
      seen.append(line.text, line.length);
      // The byte after the text stops a base64 decoder.
      const char after = line.text[line.length];
      EXPECT_TRUE(after == '\r' || after == '\n' || after == '\0');
      seen += line.ended ? "|" : "<no end>";
      EXPECT_TRUE(line.ended || chunk.begin == chunk.end) << "only a chunk's last line may lack its LF";
    }
  }
  failed = reader.failed();
  return seen;
}

struct ReaderCase {
  const char* what;
  std::string bytes;
  std::string lines;
};

const ReaderCase kCases[] = {
    {"empty file", "", ""},
    {"LF", "a\nb\n", "a|b|"},
    {"CR LF", "a\r\nb\r\n", "a|b|"},
    {"lone CR stays", "a\rb\n", "a\rb|"},
    {"only the CR before LF goes", "a\r\r\n", "a\r|"},
    {"last line without end", "a\nb", "a|b<no end>"},
    {"last line ends in CR", "a\r", "a\r<no end>"},
    {"empty lines", "\n\r\n\n", "|||"},
    {"Ctrl-Z ends the file",
     "a\nb\x1a"
     "c\nd\n",
     "a|b<no end>"},
    {"Ctrl-Z at the start",
     "\x1a"
     "a\n",
     ""},
    {"NUL is an ordinary byte", "a\0b\nc\n"s, "a\0b|c|"s},
};

TEST(LineReader, SplitsLikeATextModeReader) {
  Fixture f;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    bool failed = true;
    EXPECT_EQ(read_all(f, c.bytes, failed), c.lines);
    EXPECT_FALSE(failed);
  }
}

// Lines of every length, CR LF pairs that straddle the reader's blocks, and a
// line of several blocks, against a plain split of the same bytes.
TEST(LineReader, LargeFilesReadTheSameAsAPlainSplit) {
  std::mt19937 rng(7);
  std::string bytes;
  while (bytes.size() < (5u << 20)) {
    std::size_t length = rng() % 3 == 0 ? rng() % 5000 : rng() % 200;
    if (rng() % 500 == 0) length = 3u << 20;
    bytes.append(length, static_cast<char>('a' + rng() % 26));
    bytes += rng() % 2 ? "\r\n" : "\n";
  }
  std::string expected;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t lf = bytes.find('\n', begin);
    std::size_t end = (lf > begin && bytes[lf - 1] == '\r') ? lf - 1 : lf;
    expected += bytes.substr(begin, end - begin) + "|";
    begin = lf + 1;
  }
  Fixture f;
  bool failed = true;
  EXPECT_TRUE(read_all(f, bytes, failed) == expected);
  EXPECT_FALSE(failed);
}

TEST(LineReader, ADirectoryIsAReadError) {
  Fixture f;
  FileSource file;
  std::string reason;
  OpenStatus status = file.open(f.dir().string(), reason);
  if (status == OpenStatus::failed) {
    EXPECT_FALSE(reason.empty());
    return;  // systems that refuse to open a directory
  }
  ASSERT_EQ(status, OpenStatus::opened);
  LineReader reader;
  reader.start(file);
  Chunk chunk;
  EXPECT_FALSE(reader.next_chunk(chunk));
  EXPECT_TRUE(reader.failed());
  EXPECT_FALSE(reader.reason().empty());
}

}  // namespace

namespace {

// Lines handed out by a reader started on path, after `between` has run.
// With bytes (the file's), each line's offset is checked against them.
template <class Between>
std::string read_with(const std::string& path, LineReader::WantsLongLine wants, Between between,
                      const std::string* bytes = nullptr) {
  FileSource file;
  std::string reason;
  EXPECT_EQ(file.open(path, reason), OpenStatus::opened);
  LineReader reader;
  reader.start(file, wants);
  between();
  std::string seen;
  Chunk chunk;
  Line line;
  while (reader.next_chunk(chunk)) {
    const char* const start = chunk.begin;
    while (take_line(chunk, line)) {
      if (bytes != nullptr) {
        EXPECT_TRUE(found_at(*bytes, chunk.offset + static_cast<std::uint64_t>(line.text - start), line))
            << "a line's offset in the file";
      }
      seen += std::string(line.text, line.length) + (line.ended ? "|" : "<no end>");
    }
  }
  EXPECT_FALSE(reader.failed());
  return seen;
}

void append(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(LineReader, AGrowingFileIsReadAsItWasAtTheStart) {
  struct Case {
    const char* what;
    std::string before, appended, lines;
  };
  const Case cases[] = {
      {"appended lines wait", "a\nb\n", "c\n", "a|b|"},
      {"a line being written is left out", "a\nb", "c\n", "a|"},
      {"an unchanged file keeps its last line", "a\nb", "", "a|b<no end>"},
      // A log the server has just created: empty is a size like any other.
      {"an empty file stays empty", "", "one\ntwo wo", ""},
  };
  Fixture f;
  const std::string path = (f.dir() / "log.txt").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.write("log.txt", c.before);
    EXPECT_EQ(read_with(path, nullptr, [&] { append(path, c.appended); }), c.lines);
  }
}

TEST(LineReader, LongLinesTurnedDownAreSkippedUnread) {
  const std::string huge(3u << 20, 'n');  // several blocks, no record
  const std::string bytes = "first\n" + huge + "\r\nafter\n" + huge;
  Fixture f;
  f.write("log.txt", bytes);
  const std::string path = (f.dir() / "log.txt").string();
  auto no_long_lines = [](const char*, std::size_t) { return false; };
  EXPECT_EQ(read_with(
                path, no_long_lines, [] {}, &bytes),
            "first|after|");
  // Without the test, every line arrives whole.
  EXPECT_TRUE(read_with(
                  path, nullptr, [] {}, &bytes) == "first|" + huge + "|after|" + huge + "<no end>");
}

}  // namespace

namespace {

// The reader's rules hold for bytes in memory as for a file.
TEST(LineReader, MemoryIsReadLikeAFile) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    MemorySource source(c.bytes);
    bool failed = true;
    EXPECT_EQ(read_source(source, failed, &c.bytes), c.lines);
    EXPECT_FALSE(failed);
  }
}

// A source that grows while it is read, at a point inside the reader's first
// block or after several blocks: read as it was when it was opened.
TEST(LineReader, AGrowingSourceIsReadAsItWasWhenOpened) {
  struct Case {
    const char* what;
    std::string before;
    std::size_t grows_after;  // bytes read
    std::string appended, lines;
  };
  const std::string block(300000, 'x');  // longer than the reader's block
  const Case cases[] = {
      {"appended lines wait", "a\nb\n", 0, "c\n", "a|b|"},
      {"a line being written is left out", "a\nb", 0, "c\n", "a|"},
      {"growth after the last read leaves the last line out", "a\nb", 3, "c\n", "a|"},
      {"an unchanged source keeps its last line", "a\nb", 0, "", "a|b<no end>"},
      {"an empty source stays empty", "", 0, "one\ntwo wo", ""},
      {"growth between blocks", block + "\n" + block + "\nend", 1000, "more\n", block + "|" + block + "|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySource source(c.before);
    source.grow_after(c.grows_after, c.appended);
    bool failed = true;
    EXPECT_TRUE(read_source(source, failed) == c.lines);
    EXPECT_FALSE(failed);
  }
}

// A read error: the lines before the incomplete one stand, and the reason is
// the source's.
TEST(LineReader, AReadErrorOfTheSourceIsTold) {
  const struct {
    const char* what;
    std::string bytes;
    std::size_t fails_after;
    std::string lines;
  } cases[] = {
      {"at once", "a\nb\n", 0, ""},
      {"inside a line", "a\nbc\n", 3, "a|"},
      {"never: at the end", "a\n", 2, "a|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySource source(c.bytes);
    source.fail_after(c.fails_after, "disk on fire");
    LineReader reader;
    reader.start(source);
    std::string seen;
    Chunk chunk;
    Line line;
    while (reader.next_chunk(chunk)) {
      while (take_line(chunk, line)) seen += std::string(line.text, line.length) + (line.ended ? "|" : "<no end>");
    }
    EXPECT_EQ(seen, c.lines);
    const bool read_whole = c.fails_after >= c.bytes.size();
    EXPECT_EQ(reader.failed(), !read_whole);
    EXPECT_EQ(reader.reason(), read_whole ? "" : "disk on fire");
  }
}

}  // namespace
