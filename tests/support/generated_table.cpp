/*
 * Runs a checked-in table's python3 tool again into gtest's temp folder and compares the output
 * byte for byte with the file in the source tree. It skips instead of failing when the data file
 * or python3 is missing. On a mismatch first_difference names the first line that differs.
 */
#include "support/generated_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first line at which a and b differ, 1-based, for the failure message.
std::string first_difference(const std::string& a, const std::string& b) {
  std::istringstream in_a(a), in_b(b);
  std::string line_a, line_b;
  for (int number = 1;; ++number) {
    const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
    // getline drops the "\n", so "a\n" and "a" both read as the single line "a". Texts that differ
    // only in that way report "none by lines" even though the byte comparison failed.
    const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
    if (!more_a && !more_b) return "none by lines";
    if (more_a != more_b || line_a != line_b) {
      return "line " + std::to_string(number) + ": \"" + (more_a ? line_a : "(end)") + "\" vs \"" +
             (more_b ? line_b : "(end)") + "\"";
    }
  }
}

}  // namespace

void expect_generated_table(const std::string& source_dir, const std::string& tool, const std::string& data,
                            const std::string& table) {
  if (!std::ifstream(data)) GTEST_SKIP() << data << " is not installed (Debian's unicode-data)";
#ifdef _WIN32
  const char* const quiet = " >NUL 2>&1";
#else
  const char* const quiet = " >/dev/null 2>&1";
#endif
  // The probe's output is thrown away on both platforms, so only its exit status matters.
  if (std::system((std::string("python3 --version") + quiet).c_str()) != 0) GTEST_SKIP() << "no python3 to run";
  const std::string made = ::testing::TempDir() + "generated_table_check.inc";
  const std::string command = "python3 \"" + source_dir + "/" + tool + "\" \"" + data + "\" --output \"" + made + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string expected = read_file(made);
  // The temp file is deleted before any assertion, so a failing comparison does not leave it
  // behind.
  std::remove(made.c_str());
  const std::string checked_in = read_file(source_dir + "/" + table);
  // Stops here so that empty output from the tool cannot pass by matching an empty or unreadable
  // checked-in table.
  ASSERT_FALSE(expected.empty());
  // EXPECT_TRUE keeps both whole tables out of the failure text, which EXPECT_EQ would print; the
  // message gives the first differing line instead.
  EXPECT_TRUE(checked_in == expected) << table << " is out of date; first difference at "
                                      << first_difference(checked_in, expected) << "; regenerate it with " << tool;
}
