// A record as the scan hands it on: its parts, each read once when asked for.
#include "search/record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/records.h"

namespace {

using namespace std::string_literals;

TEST(Record, ItsParts) {
  const std::string head = "2007-01-08 09:02:13 im_log,from id,1042,to id,2001,conf id,7,[Weekly sync],msg=";
  const struct {
    const char* what;
    std::string coded;  // what follows the marker
    std::string coded_text, message;
  } cases[] = {
      {"a message", base64("coffee?"), base64("coffee?"), "coffee?"},
      {"padding is part of the coded text", "Y29mZmVl==", "Y29mZmVl==", "coffee"},
      {"text after the padding is not", "YQ== trailing", "YQ==", "a"},
      {"the message ends at its first NUL", base64("ab\0cd"s), base64("ab\0cd"s), "ab"},
      {"an empty message", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = head + c.coded;
    std::vector<char> buffer(4);
    Record record(line.data(), line.size(), line.data() + head.size(), "mcu_event_log_2007_01.txt", buffer);
    EXPECT_EQ(record.line(), line);
    EXPECT_EQ(record.head(), head);
    EXPECT_EQ(record.file(), "mcu_event_log_2007_01.txt");
    EXPECT_EQ(record.coded_text(), c.coded_text);
    EXPECT_EQ(record.message(), c.message);
    EXPECT_EQ(record.fields().conf_id.text, "7");
    EXPECT_EQ(record.fields().room.text, "Weekly sync");
  }
}

// A message asked for twice is decoded once: the second answer is the first
// one's bytes, whatever became of them meanwhile.
TEST(Record, TheMessageIsDecodedOnce) {
  const std::string line = record("coffee?");
  const std::size_t coded = line.find("],msg=") + 6;
  std::vector<char> buffer(64);
  Record r(line.data(), line.size(), line.data() + coded, "f", buffer);
  ASSERT_EQ(r.message(), "coffee?");
  buffer[0] = 'C';
  EXPECT_EQ(r.message(), "Coffee?");
}

}  // namespace
