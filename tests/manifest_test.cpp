// The manifest's JSON text, byte for byte, and the times it holds.
#include "output/manifest.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Builds a manifest with one log of each kind the text shows. January is found, with a size above
// 32 bits. February keeps its defaults and is expected under "missing" rather than "files". March
// is found but holds a cannot_read message with quotes and a byte that is not UTF-8.
Manifest two_files_one_missing() {
  Manifest m;
  m.tool = "logsift 0.9.0";
  m.started = "2026-12-10T14:53:07Z";
  m.finished = "2026-12-10T14:53:09Z";
  m.settings = {{"start", "2026_01"}, {"end", "2026_03"}, {"log_dir", "C:\\logs\\mcu"}, {"search1", "caf\xC3\xA9"}};
  LogResult january;
  january.name = "mcu_event_log_2026_01.txt";
  january.exists = true;
  january.bytes = 5000000000;  // beyond 32 bits
  january.sha256 = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
  january.records = 1234567;
  january.matches = 3;
  LogResult february;
  february.name = "mcu_event_log_2026_02.txt";
  LogResult march;
  march.name = "mcu_event_log_2026_03.txt";
  march.exists = true;
  march.bytes = 0;
  march.sha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  // The lone \xE9 is not valid UTF-8, and the expected text shows it as EF BF BD. The message also
  // takes the place of "ok" as the status, with its quotes escaped.
  march.cannot_read = "cannot read \"mcu_event_log_2026_03.txt\": caf\xE9";
  m.logs = {january, february, march};
  m.exit_status = 1;
  return m;
}

// Only exit_status is set, so every string renders empty, the object and both lists render as {}
// and [], and the total of matches is 0.
Manifest nothing_searched() {
  Manifest m;
  m.exit_status = 2;
  return m;
}

TEST(Manifest, RendersTheExactText) {
  const struct {
    const char* what;
    Manifest manifest;
    std::string text;
  } cases[] = {
      {"two files, one missing", two_files_one_missing(),
       "{\n"
       "  \"tool\": \"logsift 0.9.0\",\n"
       "  \"started\": \"2026-12-10T14:53:07Z\",\n"
       "  \"finished\": \"2026-12-10T14:53:09Z\",\n"
       "  \"settings\": {\n"
       "    \"start\": \"2026_01\",\n"
       "    \"end\": \"2026_03\",\n"
       "    \"log_dir\": \"C:\\\\logs\\\\mcu\",\n"
       "    \"search1\": \"caf\xC3\xA9\"\n"
       "  },\n"
       "  \"files\": [\n"
       "    {\n"
       "      \"name\": \"mcu_event_log_2026_01.txt\",\n"
       "      \"size\": 5000000000,\n"
       "      \"sha256\": \"cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0\",\n"
       "      \"records\": 1234567,\n"
       "      \"matches\": 3,\n"
       "      \"status\": \"ok\"\n"
       "    },\n"
       "    {\n"
       "      \"name\": \"mcu_event_log_2026_03.txt\",\n"
       "      \"size\": 0,\n"
       "      \"sha256\": \"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\",\n"
       "      \"records\": 0,\n"
       "      \"matches\": 0,\n"
       "      \"status\": \"cannot read \\\"mcu_event_log_2026_03.txt\\\": caf\xEF\xBF\xBD\"\n"
       "    }\n"
       "  ],\n"
       "  \"missing\": [\n"
       "    \"mcu_event_log_2026_02.txt\"\n"
       "  ],\n"
       "  \"matches\": 3,\n"
       "  \"exit_status\": 1\n"
       "}\n"},
      {"nothing searched", nothing_searched(),
       "{\n"
       "  \"tool\": \"\",\n"
       "  \"started\": \"\",\n"
       "  \"finished\": \"\",\n"
       "  \"settings\": {},\n"
       "  \"files\": [],\n"
       "  \"missing\": [],\n"
       "  \"matches\": 0,\n"
       "  \"exit_status\": 2\n"
       "}\n"},
  };
  // In the first case the top-level "matches" of 3 is January's 3 plus March's 0; February, being
  // missing, has no entry in files and adds nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(render_manifest(c.manifest), c.text);
  }
}

// The times cover the epoch, a leap day, a second past 2^31, a century year and one day before the
// epoch, so iso8601_utc must take a 64-bit count and handle negatives.
TEST(Manifest, TimesInUtc) {
  const struct {
    std::int64_t when;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {951868799, "2000-02-29T23:59:59Z"},
      {1796914387, "2026-12-10T14:53:07Z"},
      {2147483648LL, "2038-01-19T03:14:08Z"},
      {4107542400LL, "2100-03-01T00:00:00Z"},
      {-86400, "1969-12-31T00:00:00Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(iso8601_utc(c.when), c.text);
  }
}

}  // namespace
