// Faults a user can meet, end to end: each case states what the user sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sha256.h"
#include "support/fixture.h"
#include "support/gzip.h"
#include "support/records.h"

namespace fs = std::filesystem;

namespace {

const std::string kIni = ini("2007_01", "2007_02", "search1=hit\n");
const std::string kAnnounced = announced("2007_01", "2007_02", ",target: 'hit'");

// The wrapper that runs the program with at most bytes of address space, or
// nothing where no such limit can be set up: AddressSanitizer needs more
// address space than the limits leave, and under a test wrapper the limit
// would apply to the wrapper.
std::vector<std::string> memory_limit(long bytes) {
#if defined(__SANITIZE_ADDRESS__)
  (void)bytes;
  return {};
#else
  if (std::getenv("LOGSIFT_TEST_WRAPPER")) return {};
  const std::string limit = "--as=" + std::to_string(bytes);
  if (std::system(("prlimit " + limit + " true 2>/dev/null").c_str()) != 0) return {};
  return {"prlimit", limit};
#endif
}

// As root, file permissions do not apply: run the program as "nobody" then.
std::vector<std::string> as_unprivileged_user() {
  if (geteuid() != 0) return {};
  return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

bool can_drop_privileges() {
  return geteuid() != 0 || std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") == 0;
}

const char kNotMeasured[] = "peak memory not measured: no /usr/bin/time, or the program runs under a wrapper";

// The program run through /usr/bin/time, which forks it from a small process
// (a child forked from this big test process would be charged with its
// memory). peak_kib is its peak memory in KiB, or -1 where it cannot be
// measured: no /usr/bin/time, or the program runs under a test wrapper.
RunResult run_measuring_memory(Fixture& f, long& peak_kib) {
  peak_kib = -1;
  if (!fs::exists("/usr/bin/time") || std::getenv("LOGSIFT_TEST_WRAPPER") != nullptr) return f.run();
  const std::string rss_file = (f.dir().parent_path() / "rss").string();
  RunResult r = f.run({}, "", {"/usr/bin/time", "-f", "%M", "-o", rss_file});
  std::FILE* in = std::fopen(rss_file.c_str(), "r");
  const bool read = in != nullptr && std::fscanf(in, "%ld", &peak_kib) == 1;
  if (in != nullptr) std::fclose(in);
  EXPECT_TRUE(read) << "/usr/bin/time gave no peak memory in " << rss_file;
  return r;
}

TEST(Faults, UnreadableFilesAreNamed) {
  if (!can_drop_privileges()) GTEST_SKIP() << "running as root without setpriv: permissions cannot be tested";
  Fixture f;
  f.write_ini(kIni);
  f.write("mcu_event_log_2007_01.txt", record("hit january") + "\r\n");
  f.write("mcu_event_log_2007_02.txt", record("hit february") + "\r\n");
  fs::permissions(f.dir() / "mcu_event_log_2007_01.txt", fs::perms::none);
  RunResult month = f.run({}, "", as_unprivileged_user());
  EXPECT_EQ(month.status, 0);
  EXPECT_EQ(month.out, kAnnounced + printed("hit february"));
  EXPECT_EQ(month.err, "can not read " + (f.dir() / "mcu_event_log_2007_01.txt").string() + ": Permission denied\n");

  fs::permissions(f.dir() / "search.ini", fs::perms::none);
  RunResult settings = f.run({}, "", as_unprivileged_user());
  EXPECT_EQ(settings.status, 1);
  EXPECT_EQ(settings.out, "");
  EXPECT_EQ(settings.err, "can not read " + (f.dir() / "search.ini").string() + ": Permission denied\n");
}

TEST(Faults, SettingsFileShapes) {
  std::mt19937 rng(3);
  std::string binary(1 << 16, '\0');
  for (char& c : binary) c = static_cast<char>(rng());
  struct Case {
    const char* what;
    std::function<void(const Fixture&)> make;
    int status;
    std::string err;  // "%s" stands for the path of search.ini
  };
  const Case cases[] = {
      {"a symlink loop", [](const Fixture& f) { fs::create_symlink("search.ini", f.dir() / "search.ini"); }, 1,
       "can not read %s: Too many levels of symbolic links\n"},
      {"a folder: read as an empty file", [](const Fixture& f) { fs::create_directory(f.dir() / "search.ini"); }, 1,
       "invalid start time: \n"},
      {"binary bytes", [&](const Fixture& f) { f.write_ini(binary); }, 1, "invalid start time: \n"},
      // Reading a process's own memory at offset 0 fails: a read error partway.
      {"a read error", [](const Fixture& f) { fs::create_symlink("/proc/self/mem", f.dir() / "search.ini"); }, 1,
       "can not read %s: Input/output error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.make(f);
    RunResult r = f.run();
    EXPECT_EQ(r.status, c.status);
    std::string err = c.err;
    if (err.find("%s") != std::string::npos) err.replace(err.find("%s"), 2, (f.dir() / "search.ini").string());
    EXPECT_EQ(r.err, err);
  }
}

TEST(Faults, TenMegabyteSettingsFile) {
  Fixture f;
  f.write_ini("[Config]\nfiller=" + std::string(10u << 20, 'f') + "\n" + kIni.substr(9));
  f.write("mcu_event_log_2007_01.txt", record("hit") + "\r\n");
  const auto started = std::chrono::steady_clock::now();
  RunResult r = f.run();
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kAnnounced + printed("hit"));
  if (!std::getenv("LOGSIFT_TEST_WRAPPER")) {
    EXPECT_LT(took, std::chrono::seconds(5));
  }
  std::printf("10 MB search.ini read in %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

// A FIFO that no process writes to must not hold the program up: search.ini
// reads as an empty file then, as other things that are not files do, and a
// month log as a stream that ends at once. timeout turns a hang into a failure.
TEST(Faults, FifosInPlaceOfFiles) {
  struct Case {
    const char* what;
    const char* fifo;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"search.ini", "search.ini", 1, "", "invalid start time: \n"},
      {"a month log", "mcu_event_log_2007_01.txt", 0, kAnnounced + printed("hit february"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.write_ini(kIni);
    f.write("mcu_event_log_2007_02.txt", record("hit february") + "\r\n");
    fs::remove(f.dir() / c.fifo);
    ASSERT_EQ(mkfifo((f.dir() / c.fifo).c_str(), 0644), 0);
    RunResult r = f.run({}, "", {"timeout", "10"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Files of procfs report a size of 0 and have content: they are read to their
// end. The program's own environment holds a record line between two line
// ends (a NUL ends a line's text, and the variables are NUL separated).
TEST(Faults, AProcfsFileIsReadThoughItReportsNoSize) {
  Fixture f;
  f.write_ini(kIni);
  fs::create_symlink("/proc/self/environ", f.dir() / "mcu_event_log_2007_01.txt");
  ASSERT_EQ(setenv("LOGSIFT_TEST_RECORD", ("\n" + record("hit from procfs") + "\n").c_str(), 1), 0);
  RunResult r = f.run();
  unsetenv("LOGSIFT_TEST_RECORD");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kAnnounced + printed("hit from procfs"));
}

// A search.ini of a section holding one long filler line, then the keys.
void write_large_settings(const Fixture& f, std::size_t filler_megabytes) {
  std::FILE* out = std::fopen((f.dir() / "search.ini").c_str(), "wb");
  std::fputs("[Config]\nfiller=", out);
  const std::string block(1 << 20, 'f');
  for (std::size_t i = 0; i < filler_megabytes; ++i) std::fwrite(block.data(), 1, block.size(), out);
  std::fputs(("\n" + kIni.substr(9)).c_str(), out);
  std::fclose(out);
}

// The file is read and taken apart once, not once for each of its keys.
TEST(Faults, LargeSettingsFileIsReadOnce) {
  Fixture f;
  write_large_settings(f, 150);
  f.write("mcu_event_log_2007_01.txt", record("hit") + "\r\n");
  const auto started = std::chrono::steady_clock::now();
  RunResult r = f.run();
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kAnnounced + printed("hit"));
  std::printf("150 MB search.ini read in %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  if (!std::getenv("LOGSIFT_TEST_WRAPPER")) {
    EXPECT_LT(took, std::chrono::seconds(4));
  }
}

// A settings file larger than the memory the program may have is named with
// the reason, and the search does not start.
TEST(Faults, SettingsFileTooLargeForMemory) {
  const std::vector<std::string> limited = memory_limit(120000000);
  if (limited.empty()) GTEST_SKIP() << "no address-space limit here: AddressSanitizer, a test wrapper, or no prlimit";
  Fixture f;
  write_large_settings(f, 150);
  RunResult r = f.run({}, "", limited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "can not read " + (f.dir() / "search.ini").string() + ": not enough memory for a file this large\n");
}

// Every result line must be one of the records written, whole.
void expect_whole_records(const std::string& out, const std::set<std::string>& allowed) {
  std::size_t begin = out.find('\n') + 1;  // after the announcement
  while (begin < out.size()) {
    const std::size_t end = out.find('\n', begin);
    ASSERT_NE(end, std::string::npos) << "a result without its line end";
    const std::string line = out.substr(begin, end + 1 - begin);
    EXPECT_TRUE(allowed.count(line)) << "not a whole record: " << line.substr(0, 200);
    begin = end + 1;
  }
}

TEST(Faults, AFileThatGrowsWhileSearched) {
  Fixture f;
  f.write_ini(kIni);
  const fs::path log = f.dir() / "mcu_event_log_2007_01.txt";
  std::set<std::string> allowed;
  std::string before;
  for (int i = 0; i < 100000; ++i) {
    const std::string m = "hit " + std::to_string(i) + " " + std::string(100, 'm');
    before += record(m) + "\r\n";
    allowed.insert(printed(m));
  }
  f.write(log.filename().string(), before);
  for (int i = 0; i < 100000; ++i) allowed.insert(printed("hit later " + std::to_string(i)));

  // Another process's appends, each line in two writes, as a slow writer makes them.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    int fd = open(log.c_str(), O_WRONLY | O_APPEND);
    for (int i = 0; i < 100000 && !stop; ++i) {
      const std::string line = record("hit later " + std::to_string(i)) + "\r\n";
      const std::size_t half = line.size() / 2;
      if (write(fd, line.data(), half) < 0 || write(fd, line.data() + half, line.size() - half) < 0) break;
    }
    close(fd);
  });
  RunResult r = f.run();
  stop = true;
  writer.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Every line that was there at the start is found, in order, then maybe some appended ones.
  std::string expected_start = kAnnounced;
  for (int i = 0; i < 100000; ++i) expected_start += printed("hit " + std::to_string(i) + " " + std::string(100, 'm'));
  EXPECT_TRUE(r.out.compare(0, expected_start.size(), expected_start) == 0);
  expect_whole_records(r.out, allowed);
}

// An archive is read as it was when opened: members appended while it is
// searched are not read, and nothing is said of them. (The writer may append
// some before the program opens it: those are read, whole and in order.)
TEST(Faults, AnArchiveThatGrowsWhileSearched) {
  Fixture f;
  f.write_ini(kIni);
  const fs::path log = f.dir() / "mcu_event_log_2007_01.txt.gz";
  std::string text;
  std::string expected = kAnnounced;
  for (int i = 0; i < 100000; ++i) {
    const std::string m = "hit " + std::to_string(i) + " " + std::string(100, 'm');
    text += record(m) + "\r\n";
    expected += printed(m);
  }
  f.write(log.filename().string(), gzip(text, 1));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    int fd = open(log.c_str(), O_WRONLY | O_APPEND);
    for (int i = 0; i < 20000 && !stop; ++i) {
      const std::string member = gzip(record("hit later " + std::to_string(i)) + "\r\n");
      if (write(fd, member.data(), member.size()) < 0) break;
    }
    close(fd);
  });
  RunResult r = f.run();
  stop = true;
  writer.join();
  EXPECT_EQ(r.status, 0);
  // The size at the open may cut a member the writer was appending (the
  // system grows a file page by page): the archive as it was then ends early,
  // which is said, and its last record read may be cut.
  const bool cut = r.err == as_written("can not read " + log.string() + ": compressed data ends early\n");
  EXPECT_TRUE(r.err.empty() || cut) << r.err;
  ASSERT_TRUE(r.out.compare(0, expected.size(), expected) == 0) << "the records there at the start, all in order";
  std::string later = r.out.substr(expected.size());
  if (cut && !later.empty()) {
    // Its last line may be a cut record.
    const std::size_t last = later.size() < 2 ? std::string::npos : later.rfind('\n', later.size() - 2);
    later.erase(last == std::string::npos ? 0 : last + 1);
  }
  std::string appended;
  for (int i = 0; appended.size() < later.size(); ++i) appended += printed("hit later " + std::to_string(i));
  EXPECT_TRUE(later == appended) << "then whole appended members, in order";
}

// A gigabyte of zeros in an archive of a megabyte (1,024 members of a MiB of
// zeros each, one stream), then a record: read as a stream, in little memory
// and about as fast as zcat inflates it. The time is held only to a generous
// bound, which an archive read whole into memory or read again and again
// would break; bench/run measures the speed.
TEST(Faults, DecompressionBomb) {
  // Under a wrapper (valgrind) a gigabyte takes minutes, and neither memory
  // nor time would be the program's; the other archives are run there.
  if (std::getenv("LOGSIFT_TEST_WRAPPER")) GTEST_SKIP() << "the program runs under a wrapper";
  Fixture f;
  f.write_ini(kIni);
  const fs::path bomb = f.dir() / "mcu_event_log_2007_01.txt.gz";
  std::string stored;
  const std::string member = gzip(std::string(1 << 20, '\0'), 9);
  for (int n = 0; n < 1024; ++n) stored += member;
  f.write(bomb.filename().string(), stored + gzip("\n" + record("hit after the zeros") + "\r\n"));
  const auto inflated = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system(("zcat '" + bomb.string() + "' > /dev/null").c_str()), 0);
  const auto zcat_took = std::chrono::steady_clock::now() - inflated;
  const auto started = std::chrono::steady_clock::now();
  long rss_kib = 0;
  RunResult r = run_measuring_memory(f, rss_kib);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kAnnounced + printed("hit after the zeros"));
  if (rss_kib < 0) GTEST_SKIP() << kNotMeasured;
  const auto ms = [](std::chrono::steady_clock::duration d) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  };
  std::printf("1 GiB of zeros: zcat %lld ms, logsift %lld ms, peak memory %ld KiB\n", ms(zcat_took), ms(took), rss_kib);
  // AddressSanitizer's runtime alone takes about 20 MB.
#if defined(__SANITIZE_ADDRESS__)
  const long bound_kib = 48 * 1024;
#else
  const long bound_kib = 16 * 1024;
#endif
  EXPECT_LT(rss_kib, bound_kib);
  EXPECT_LT(took, zcat_took * 4 + std::chrono::seconds(5));
}

// The manifest of a log that another process appends to while it is
// searched: its size and SHA-256 are of the bytes searched, the log as it was
// when it was opened, a prefix of what the file holds afterwards.
TEST(Faults, TheManifestOfAGrowingFileIsOfTheBytesSearched) {
  Fixture f;
  f.write_ini(kIni);
  const fs::path log = f.dir() / "mcu_event_log_2007_01.txt";
  std::string before;
  for (int i = 0; before.size() < (6u << 20); ++i) before += record("hit " + std::to_string(i)) + "\r\n";
  f.write(log.filename().string(), before);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    int fd = open(log.c_str(), O_WRONLY | O_APPEND);
    for (int i = 0; i < 200000 && !stop; ++i) {
      const std::string line = record("hit later " + std::to_string(i)) + "\r\n";
      if (write(fd, line.data(), line.size()) < 0) break;
    }
    close(fd);
  });
  const fs::path manifest = f.dir().parent_path() / "m.json";
  RunResult r = f.run({"--manifest", manifest.string()}, (f.dir().parent_path() / "out.txt").string());
  stop = true;
  writer.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string text = read_whole_file(manifest.string());
  const std::size_t size_at = text.find("\"size\": ");
  const std::size_t sha_at = text.find("\"sha256\": \"");
  ASSERT_NE(size_at, std::string::npos) << text;
  ASSERT_NE(sha_at, std::string::npos) << text;
  const std::uint64_t size = std::stoull(text.substr(size_at + 8));
  const std::string sha256 = text.substr(sha_at + 11, 64);
  const std::string after = read_whole_file(log.string());
  ASSERT_GE(size, before.size());
  ASSERT_LE(size, after.size());
  Sha256 hash;
  hash.update(after.data(), static_cast<std::size_t>(size));
  EXPECT_EQ(sha256, hash.hex_digest()) << "the first " << size << " bytes of the log";
}

TEST(Faults, AFileTruncatedWhileSearched) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE(attempt);
    Fixture f;
    f.write_ini(kIni);
    const fs::path log = f.dir() / "mcu_event_log_2007_01.txt";
    std::set<std::string> allowed;
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
      const std::string m = "hit " + std::to_string(i);
      bytes += record(m) + "\r\n";
      allowed.insert(printed(m));
    }
    f.write(log.filename().string(), bytes);
    std::thread truncater([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt));
      truncate(log.c_str(), static_cast<off_t>(bytes.size() / (2 + attempt)));
    });
    RunResult r = f.run();
    truncater.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    expect_whole_records(r.out, allowed);
  }
}

TEST(Faults, HugeLineWithoutLineEnd) {
  Fixture f;
  f.write_ini(kIni);
  {
    std::FILE* out = std::fopen((f.dir() / "mcu_event_log_2007_01.txt").c_str(), "wb");
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 200; ++i) std::fwrite(block.data(), 1, block.size(), out);
    std::fclose(out);
  }
  f.write("mcu_event_log_2007_02.txt", record("hit after") + "\r\n");
  long rss_kib = 0;
  RunResult r = run_measuring_memory(f, rss_kib);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kAnnounced + printed("hit after"));
  if (rss_kib < 0) GTEST_SKIP() << kNotMeasured;
  std::printf("a 200 MB line without line end: peak memory %ld KiB\n", rss_kib);
  // AddressSanitizer's runtime alone takes about 20 MB; a line held whole
  // would still be ten times that.
#if defined(__SANITIZE_ADDRESS__)
  const long bound_kib = 32 * 1024;
#else
  const long bound_kib = 16 * 1024;
#endif
  EXPECT_LT(rss_kib, bound_kib) << "a line that is no record is skipped, not held";
}

TEST(Faults, HugeRecordIsHeldWhole) {
  Fixture f;
  f.write_ini(kIni);
  const std::string message = "hit " + std::string(30u << 20, 'r');
  f.write("mcu_event_log_2007_01.txt", record(message));
  RunResult r = f.run({}, (f.dir().parent_path() / "big.out").string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(fs::file_size(f.dir().parent_path() / "big.out"), kAnnounced.size() + printed(message).size());
}

// A record line longer than the memory the program may have: what was found
// before it stands, the month is named, and the next month is searched.
TEST(Faults, LineTooLongForMemory) {
  const std::vector<std::string> limited = memory_limit(200000000);
  if (limited.empty()) GTEST_SKIP() << "no address-space limit here: AddressSanitizer, a test wrapper, or no prlimit";
  Fixture f;
  f.write_ini(kIni);
  const fs::path log = f.dir() / "mcu_event_log_2007_01.txt";
  {
    std::FILE* out = std::fopen(log.c_str(), "wb");
    const std::string before = record("hit before") + "\r\n";
    std::fwrite(before.data(), 1, before.size(), out);
    const std::string head = "2007-01-08 09:02:13 im_log,from id,1,to id,2,[room],msg=";
    std::fwrite(head.data(), 1, head.size(), out);
    const std::string block(1 << 20, 'Q');
    for (int i = 0; i < 300; ++i) std::fwrite(block.data(), 1, block.size(), out);
    std::fputs("\r\n", out);
    std::fclose(out);
  }
  f.write("mcu_event_log_2007_02.txt", record("hit february") + "\r\n");
  RunResult r = f.run({}, "", limited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kAnnounced + printed("hit before") + printed("hit february"));
  EXPECT_EQ(r.err, "can not read " + log.string() + ": not enough memory for a line this long\n");
}

// Memory that runs out for anything but a line (here: the records kept for
// --context, below their budget but above the memory the program may have)
// ends the run as documented: the message, status 1, the results before it,
// and a manifest that records it.
TEST(Faults, OutOfMemoryIsToldAndRecorded) {
  const std::vector<std::string> limited = memory_limit(200000000);
  if (limited.empty()) GTEST_SKIP() << "no address-space limit here: AddressSanitizer, a test wrapper, or no prlimit";
  Fixture f;
  f.write_ini(kIni);
  const fs::path log = f.dir() / "mcu_event_log_2007_01.txt";
  {
    std::FILE* out = std::fopen(log.c_str(), "wb");
    const std::string before = record("hit before") + "\r\n";
    std::fwrite(before.data(), 1, before.size(), out);
    // 900 records of one conference, 250 KB each: all kept as the possible
    // context of a match to come.
    const std::string kept =
        "2007-01-08 09:02:13 im_log,from id,1,to id,2,conf id,7,[room],msg=" + base64(std::string(250000, 'k')) +
        "\r\n";
    for (int i = 0; i < 900; ++i) std::fwrite(kept.data(), 1, kept.size(), out);
    std::fclose(out);
  }
  const fs::path manifest = f.dir().parent_path() / "m.json";
  RunResult r = f.run({"--context", "1000", "--manifest", manifest.string()}, "", limited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kAnnounced + printed("hit before"));
  EXPECT_EQ(r.err, "out of memory: the run stopped; the results before it stand\n");
  const std::string record_of_it = read_whole_file(manifest.string());
  EXPECT_NE(record_of_it.find("\"exit_status\": 1"), std::string::npos) << record_of_it;
}

TEST(Faults, RandomBinaryLogs) {
  std::mt19937 rng(11);
  Fixture f;
  f.write_ini(kIni);
  for (const char* month : {"01", "02"}) {
    std::string bytes(1 << 20, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    f.write(std::string("mcu_event_log_2007_") + month + ".txt", bytes);
  }
  RunResult r = f.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kAnnounced);
}

TEST(Faults, PathsWithBlanksAndNonAsciiBytes) {
  Fixture f;
  const fs::path odd = f.dir() / "with blanks" /
                       "\xc3\xbcnic\xc3\xb6"
                       "de \xff\xfe raw";
  fs::create_directories(odd);
  fs::copy_file(f.dir() / "logsift", odd / "logsift");
  std::FILE* out = std::fopen((odd / "search.ini").c_str(), "wb");
  std::fputs(kIni.c_str(), out);
  std::fclose(out);
  out = std::fopen((odd / "mcu_event_log_2007_01.txt").c_str(), "wb");
  const std::string log = record("hit") + "\r\n";
  std::fwrite(log.data(), 1, log.size(), out);
  std::fclose(out);
  RunResult r = run_program((odd / "logsift").string(), {}, f.dir().string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kAnnounced + printed("hit"));
}

}  // namespace
