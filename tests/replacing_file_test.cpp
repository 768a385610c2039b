// The replacing file's contract: the named file takes the new text only when
// the file was closed whole; otherwise it stays as it was, and no other file
// is left in its folder.
#include "output/replacing_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplacingFile, TakesThePlaceOfTheNamedFileOnlyWhenClosed) {
  const struct {
    const char* what;
    bool existed;      // the named file was there, holding "old"
    bool closed;       // the run reached close
    const char* left;  // what the named file holds at the end; nullptr: it is not there
  } cases[] = {
      {"a new file, closed", false, true, "new"},
      {"a file replaced, closed", true, true, "new"},
      {"a new file, the run ended before close", false, false, nullptr},
      {"a file kept, the run ended before close", true, false, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    const std::filesystem::path folder = f.dir() / "out";
    std::filesystem::create_directory(folder);
    const std::filesystem::path named = folder / "results.txt";
    if (c.existed) std::ofstream(named, std::ios::binary) << "old";
    {
      ReplacingFile file;
      std::string reason;
      ASSERT_TRUE(file.open(named.string(), reason)) << reason;
      EXPECT_FALSE(file.is_stdout());
      EXPECT_EQ(file.path(), named.string());
      std::fputs("new", file.file());
      EXPECT_EQ(contents(named), c.existed ? "old" : "") << "the named file is untouched while writing";
      if (c.closed) {
        EXPECT_TRUE(file.close(reason)) << reason;
      }
    }
    if (c.left == nullptr) {
      EXPECT_TRUE(names_in(folder).empty());
    } else {
      EXPECT_EQ(names_in(folder), std::vector<std::string>{"results.txt"});
      EXPECT_EQ(contents(named), c.left);
    }
  }
}

TEST(ReplacingFile, EmptyPathIsStandardOutput) {
  ReplacingFile file;
  std::string reason;
  ASSERT_TRUE(file.open("", reason));
  EXPECT_TRUE(file.is_stdout());
  EXPECT_EQ(file.file(), stdout);
  EXPECT_TRUE(file.close(reason));
}

TEST(ReplacingFile, AFolderThatIsNotThereIsTold) {
  Fixture f;
  ReplacingFile file;
  std::string reason;
  EXPECT_FALSE(file.open((f.dir() / "no such folder" / "results.txt").string(), reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
