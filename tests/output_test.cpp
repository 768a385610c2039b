// The data formats' escapes, and how a line reaches a console.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "output/console_line.h"
#include "output/escape.h"
#include "output/html_writer.h"
#include "output/record_identity.h"
#include "output/result_writer.h"
#include "search/record_fields.h"

namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndRepairsUtf8) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"a \"quote\" and a \\", "\"a \\\"quote\\\" and a \\\\\""},
      {"line\r\nend\ttab", "\"line\\r\\nend\\ttab\""},
      {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
      {"\x01\x1f\x7f\b\f", "\"\\u0001\\u001f\x7f\\b\\f\""},
      {"caf\xC3\xA9 \xE3\x82\xB3 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE3\x82\xB3 \xF0\x9F\x98\x80\""},
      {"caf\xE9!", "\"caf\xEF\xBF\xBD!\""},
      {"\xE3\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"/ is no escape", "\"/ is no escape\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from "[" shows that the function appends to what the string already holds instead
    // of replacing it.
    std::string out = "[";
    append_json_string(out, c.text);
    EXPECT_EQ(out, "[" + c.json);
  }
}

// append_csv_field quotes a field only when it holds a comma, a quote, CR or LF, and doubles each
// quote inside. Spaces and the empty field stay bare. A byte that is not UTF-8 becomes U+FFFD
// whether or not the field is quoted.
TEST(CsvField, QuotesOnlyWhenItMust) {
  const struct {
    std::string text;
    std::string field;
  } cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lone\rreturn", "\"lone\rreturn\""},
      {"caf\xE9,\"x\"", "\"caf\xEF\xBF\xBD,\"\"x\"\"\""},
      {"caf\xE9", "caf\xEF\xBF\xBD"},
      {" padded ", " padded "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "x,";
    append_csv_field(out, c.text);
    EXPECT_EQ(out, "x," + c.field);
  }
}

// console_write_for picks wide output only when the whole line is valid UTF-8, ASCII and the empty
// line included. One byte breaking the UTF-8 rules sends the line as raw bytes: a code-page byte,
// a sequence cut short or a stray 0xFF.
TEST(ConsoleLine, WideOnlyForUtf8) {
  const struct {
    const char* what;
    std::string line;
    ConsoleWrite how;
  } cases[] = {
      {"ASCII", "2007-01-08 09:02:13 im_log,from id,1,[x],msg=hello", ConsoleWrite::wide},
      {"empty", "", ConsoleWrite::wide},
      {"UTF-8 Japanese", "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC", ConsoleWrite::wide},
      {"UTF-8 with escapes shown", "caf\xC3\xA9\\n\\x01", ConsoleWrite::wide},
      {"Latin-1 code page", "caf\xE9", ConsoleWrite::bytes},
      {"Shift-JIS code page", "\x83\x52\x81\x5B\x83\x71\x81\x5B", ConsoleWrite::bytes},
      {"UTF-8 cut short", "caf\xC3", ConsoleWrite::bytes},
      {"UTF-8 then one bad byte", "caf\xC3\xA9 \xFF", ConsoleWrite::bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(console_write_for(c.line), c.how);
  }
}

// Every form tells the scan when its stream has failed: a stream opened only
// for reading fails at the first write, a good one does not.
TEST(ResultWriters, TellAFailedStream) {
  namespace fs = std::filesystem;
  // A random number in the name keeps this file apart from those of other runs in the same
  // temporary directory.
  const fs::path path = fs::temp_directory_path() / ("logsift-writer-" + std::to_string(std::random_device()()));
  // The temporary ofstream closes at the end of this statement, so the file exists with its byte
  // on disk before it is reopened read-only below.
  std::ofstream(path) << "x";
  const RecordFields fields;
  FoundRecord found{"2007-01-08 09:02:13 im_log,from id,1,[r],msg=", "hi", "aGk=", fields, "f"};
  for (const OutputFormat format :
       {OutputFormat::text, OutputFormat::csv, OutputFormat::jsonl, OutputFormat::count, OutputFormat::html}) {
    SCOPED_TRACE(static_cast<int>(format));
    for (const bool writable : {true, false}) {
      // tmpfile gives a stream open for update, while "rb" gives one that only reads, so the
      // writer's output should fail only on the second.
      std::FILE* stream = writable ? std::tmpfile() : std::fopen(path.string().c_str(), "rb");
      ASSERT_NE(stream, nullptr);
      const auto writer = make_result_writer(format, {stream});
      // The calls follow a scan's order: start, each record, month_done for each month, then
      // finish. The flush pushes out anything still buffered before failed() is checked.
      writer->start();
      writer->record(found);
      writer->month_done({2007, 1}, true, 1);
      writer->finish();
      std::fflush(stream);
      EXPECT_EQ(writer->failed(), !writable);
      std::fclose(stream);
    }
  }
  fs::remove(path);
}

// append_html_text must escape &, <, >, double and single quotes, even inside an existing entity.
// It turns CR LF into LF, keeps LF and tab, and shows a lone CR, NUL, ESC and DEL as \r, \x00, \e
// and \x7f. Each byte of broken UTF-8 becomes U+FFFD.
TEST(HtmlText, EscapesMarkupAndShowsControls) {
  const struct {
    std::string text;
    std::string html;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a & b \"c\" 'd'", "a &amp; b &quot;c&quot; &#39;d&#39;"},
      {"&amp;", "&amp;amp;"},
      {"two\r\nlines\nand\ttab", "two\nlines\nand\ttab"},
      {"lone\rreturn", "lone\\rreturn"},
      {std::string("nul\0\x1b[31m\x7f", 10), "nul\\x00\\e[31m\\x7f"},
      {"caf\xC3\xA9 \xE3\x82\xB3 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE3\x82\xB3 \xF0\x9F\x98\x80"},
      {"caf\xE9 \xE3\x82", "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "<p>";
    append_html_text(out, c.text);
    EXPECT_EQ(out, "<p>" + c.html);
  }
}

// The same record has the same id in every run; a record differs in id from
// another when its log, its offset or its bytes differ, also when its line is
// the same bytes as the other's.
TEST(RecordIdentity, IdIsStableAndTellsRecordsApart) {
  const std::string line = "2007-01-08 09:02:13 im_log,from id,1,to id,2,conf id,7,[r],msg=aGk=";
  // The id comes from the log's name, the record's byte offset and its raw line, and must be 32
  // lowercase hex digits.
  const std::string id = RecordIds().id("mcu_event_log_2007_01.txt", 120, line);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two calls on one RecordIds object must agree, so an object kept across many records gives the
  // same ids as a fresh one.
  RecordIds reused;
  EXPECT_EQ(reused.id("mcu_event_log_2007_01.txt", 120, line), id);
  EXPECT_EQ(reused.id("mcu_event_log_2007_01.txt", 120, line), id) << "a hash used twice";
  const struct {
    const char* what;
    const char* file;
    std::uint64_t offset;
    std::string line;
  } others[] = {
      {"another log", "mcu_event_log_2007_02.txt", 120, line},
      {"the same bytes at another offset", "mcu_event_log_2007_01.txt", 240, line},
      {"another offset whose digits run into the line", "mcu_event_log_2007_01.txt", 12, "0" + line},
      {"another message", "mcu_event_log_2007_01.txt", 120, line.substr(0, line.size() - 1)},
      {"another time", "mcu_event_log_2007_01.txt", 120, "2007-01-08 09:02:14" + line.substr(19)},
  };
  // The offset-12 case prepends "0" to the line, so joining offset and line with nothing between
  // would hash the same bytes as offset 120. The id must keep the fields apart.
  for (const auto& c : others) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(reused.id(c.file, c.offset, c.line), id);
  }
  // The first 32 hex digits of the SHA-256 of "f", NUL, "7", NUL, "x": fixed,
  // so that ids stay the same across versions and systems.
  EXPECT_EQ(RecordIds().id("f", 7, "x"), "e83240438b5bf9b8fcd71ae014e7f2dc");
}

// iso_timestamp joins date and time with T and appends the offset as given, none when it is empty,
// and rewrites a slash-separated date with hyphens. It gives an empty string for day 32, February
// 29 outside a leap year, hour 24, a date without a time and text that is no time.
TEST(RecordIdentity, TimestampInIso8601WithTheOffset) {
  const struct {
    const char* time;
    const char* offset;
    const char* iso;
  } cases[] = {
      {"2007-01-08 09:02:13", "+00:00", "2007-01-08T09:02:13+00:00"},
      {"2007-01-08 09:02:13", "", "2007-01-08T09:02:13"},
      {"2007-01-08 09:02:13", "-12:00", "2007-01-08T09:02:13-12:00"},
      {"2007-01-08 09:02:13", "+05:45", "2007-01-08T09:02:13+05:45"},
      {"2008-02-29 09:02:13", "+14:00", "2008-02-29T09:02:13+14:00"},
      {"2007/01/08 23:59:59", "+09:00", "2007-01-08T23:59:59+09:00"},
      {"2007-02-28 00:00:00", "-03:30", "2007-02-28T00:00:00-03:30"},
      {"2007-01-32 12:00:00", "+00:00", ""},
      {"2007-02-29 12:00:00", "+00:00", ""},
      {"2007-01-08 24:00:00", "+00:00", ""},
      {"2007-01-08", "+00:00", ""},
      {"not a time at all!!", "+00:00", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(iso_timestamp(c.time, c.offset), c.iso);
  }
}

// A writer's whole output for records, through a temporary file.
std::string written(ResultWriter& writer, std::FILE* stream, const std::vector<FoundRecord>& records) {
  // Runs a writer over the records, then reports month 2007_01 with its log and 2007_02 without
  // one. It reads the whole file back from the start and closes the stream, so the caller must not
  // touch the stream afterwards.
  writer.start();
  for (const FoundRecord& r : records) writer.record(r);
  writer.month_done({2007, 1}, true, 1);
  writer.month_done({2007, 2}, false, 0);
  writer.finish();
  std::fflush(stream);
  // The stream was last written, so it is rewound before it is read.
  std::rewind(stream);
  std::string out;
  char buffer[4096];
  // Reads in blocks until fread returns 0, appending only the bytes each call got.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) != 0;) out.append(buffer, got);
  std::fclose(stream);
  return out;
}

// A coloured line: its time stamp and ids quiet, its hits bold red, a
// context record dim; control bytes shown also on a pipe; one reset at the
// end of every line.
TEST(ColorText, ColorsStampIdsAndHitsAndEndsEachLineWithOneReset) {
  const std::string head = "2007-01-08 09:02:13 im_log,from id,1042,to id,2001,conf id,7,[r],msg=";
  // The expected coloured prefix puts SGR 32 around the time stamp and the from and to ids and
  // closes each with 39. The conf id and the rest stay plain.
  const std::string quiet_head =
      "\x1b[32m2007-01-08 09:02:13\x1b[39m im_log,from id,\x1b[32m1042\x1b[39m,to id,"
      "\x1b[32m2001\x1b[39m,conf id,7,[r],msg=";
  const std::string hit_on = "\x1b[1;31m";
  // 22;39 ends bold and the colour without a full reset, so the line's only \x1b[0m can stay at
  // its end.
  const std::string hit_off = "\x1b[22;39m";
  const struct {
    const char* what;
    std::string message;
    std::vector<MessageSpan> marks;
    bool match;
    std::string line;
  } cases[] = {
      {"a hit inside", "hot coffee now", {{4, 10}}, true, quiet_head + "hot " + hit_on + "coffee" + hit_off + " now"},
      {"a hit at the start", "coffee now", {{0, 6}}, true, quiet_head + hit_on + "coffee" + hit_off + " now"},
      {"a hit at the end", "hot coffee", {{4, 10}}, true, quiet_head + "hot " + hit_on + "coffee" + hit_off},
      {"the whole message", "COFFEE", {{0, 6}}, true, quiet_head + hit_on + "COFFEE" + hit_off},
      {"two hits",
       "Coffee, coffee",
       {{0, 6}, {8, 14}},
       true,
       quiet_head + hit_on + "Coffee" + hit_off + ", " + hit_on + "coffee" + hit_off},
      {"overlapping hits as the query merges them",
       "xcoffeex",
       {{1, 7}},
       true,
       quiet_head + "x" + hit_on + "coffee" + hit_off + "x"},
      {"a message's own escapes shown",
       "coffee\x1b[2J\x1b[31m",
       {{0, 6}},
       true,
       quiet_head + hit_on + "coffee" + hit_off + "\\e[2J\\e[31m"},
      {"a context record, dim", "later \x1b[0m", {}, false, "  \x1b[2m" + head + "later \\e[0m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The time and ids the writer colours come from the parsed fields. Spans in marks are
    // half-open byte ranges of the message: {4, 10} in "hot coffee now" covers bytes 4 to 9,
    // "coffee".
    const RecordFields fields = read_record_fields(head);
    FoundRecord r{head, c.message, "", fields, "f"};
    r.match = c.match;
    // marks points into the case table, which stays alive until written() has returned.
    r.marks = &c.marks;
    ResultExtras extras;
    extras.color = true;
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // A pipe: no controls shown for plain text, yet they are in colour.
    const auto writer = make_result_writer(OutputFormat::text, {stream, false}, false, false, extras);
    EXPECT_TRUE(writer->shows_marks());
    EXPECT_TRUE(writer->needs_fields());
    const std::string out = written(*writer, stream, {r});
    EXPECT_EQ(out, c.line + "\x1b[0m\n");
    // The first reset must sit at size minus 5, its four bytes and the newline. None may come
    // earlier, including from the message's own ESC bytes, which are shown as \e.
    EXPECT_EQ(out.find("\x1b[0m"), out.size() - 5) << "one reset, at the end";
  }
  // A writer built with defaults has no colour, so it neither shows marks nor asks for parsed
  // fields.
  std::FILE* plain = std::tmpfile();
  ASSERT_NE(plain, nullptr);
  const auto uncolored = make_result_writer(OutputFormat::text, {plain});
  EXPECT_FALSE(uncolored->shows_marks());
  EXPECT_FALSE(uncolored->needs_fields());
}

// The page of two records of one conversation and one of no conference: its
// parts in order, the header, the labels, marks, anchors, links between hits
// and times, the escapes, and what needs the totals written last.
TEST(HtmlPage, StreamsMonthsConversationsMarksAndTimeline) {
  // weekly belongs to conference 7 and its room name holds markup. lone has no conf id, so it
  // falls under "no conference", and its day 32 is not a real time, so it gets no timeline bar.
  RecordFields weekly;
  weekly.time = {true, "2007-01-08 09:02:13"};
  weekly.from_id = {true, "1042"};
  weekly.to_id = {true, "2001"};
  weekly.conf_id = {true, "7"};
  weekly.room = {true, "Weekly <sync>"};
  RecordFields lone;
  lone.time = {true, "2007-01-32 09:00:00"};
  lone.from_id = {true, "5"};
  const std::vector<MessageSpan> marks{{0, 6}};
  const std::vector<MessageSpan> none;
  const std::string head = "2007-01-08 09:02:13 im_log,from id,1042,to id,2001,conf id,7,[Weekly <sync>],msg=";
  FoundRecord before{head, "Morning <b>all</b>", "TW9y", weekly, "mcu_event_log_2007_01.txt"};
  // A record whose match is false is context: it appears before the hit in the same conversation
  // and takes no hit number.
  before.match = false;
  before.marks = &none;
  const std::string before_line = head + "TW9y";
  // line is the raw record, the text each record id is hashed from.
  before.line = before_line;
  FoundRecord match{head, "Coffee & tea?\r\nYes", "Q29m", weekly, "mcu_event_log_2007_01.txt"};
  match.marks = &marks;
  const std::string match_line = head + "Q29m";
  match.line = match_line;
  // Offset 100 with match_line gives the id the page's anchor is expected to carry, computed
  // below.
  match.offset = 100;
  FoundRecord other{"2007-01-32 09:00:00 im_log,from id,5,[x],msg=", "coffee", "Y29m", lone,
                    "mcu_event_log_2007_01.txt"};
  other.marks = &marks;
  other.offset = 200;
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  ResultExtras extras;
  // The announcement is escaped in both title and header. The +09:00 offset goes on the time's
  // datetime attribute. An empty setting such as since shows a placeholder instead of nothing.
  extras.announcement = "Search 'coffee' & <more>";
  extras.utc_offset = "+09:00";
  extras.settings = {{"search1", "coffee"}, {"room", "<b>"}, {"since", ""}};
  extras.run_time = "2026-12-13T07:30:00Z";
  extras.version = "logsift version 1.2.3 (built)";
  const auto writer = make_html_writer({stream}, extras, false);
  EXPECT_TRUE(writer->shows_marks());
  const std::string page = written(*writer, stream, {before, match, other});
  // The anchor is "r" followed by the record id, so a hit's time link can point at its own record.
  const std::string id = "r" + RecordIds().id("mcu_event_log_2007_01.txt", 100, match_line);
  // Hits are numbered h1 and h2, each linking the previous and the next: the first hit's previous
  // goes to #top, and the last hit's next goes to h3, the footer's anchor. The footer counts 2
  // matches and 1 record of context.
  const std::string in_order[] = {
      "<!DOCTYPE html>",
      "<title>logsift: Search &#39;coffee&#39; &amp; &lt;more&gt;</title>",
      "@media print{",
      "<header id=\"top\">",
      "<p class=\"search\">Search &#39;coffee&#39; &amp; &lt;more&gt;</p>",
      "Run at <time datetime=\"2026-12-13T07:30:00Z\">2026-12-13T07:30:00Z</time> by logsift version 1.2.3 (built)",
      "<dt>search1</dt><dd>coffee</dd>",
      "<dt>room</dt><dd>&lt;b&gt;</dd>",
      "<dt>since</dt><dd>\xE2\x80\x93</dd>",
      "<a href=\"#h1\">first hit</a><a href=\"#timeline\">timeline</a><a href=\"#counts\">counts</a>",
      "<main>",
      "<section class=\"month\" id=\"m2007_01\">",
      "mcu_event_log_2007_01.txt",
      "<section class=\"conversation\">",
      "<span class=\"room\">Weekly &lt;sync&gt;</span><span class=\"conf\">conf id 7</span>",
      "<div class=\"record context\"",
      "<span class=\"kind\">context</span>",
      "Morning &lt;b&gt;all&lt;/b&gt;",
      "<div class=\"record match\" id=\"" + id + "\"><span class=\"kind\" id=\"h1\"><b>hit 1</b>",
      "<a href=\"#top\" class=\"previous\" aria-label=\"previous hit\">previous</a>",
      "<a href=\"#h2\" class=\"next\" aria-label=\"next hit\">next</a>",
      "<a class=\"time\" href=\"#" + id + "\"",
      "<time datetime=\"2007-01-08T09:02:13+09:00\">2007-01-08 09:02:13</time>",
      "1042 \xE2\x86\x92 2001",
      "<p class=\"message\"><mark>Coffee</mark> &amp; tea?\nYes</p>",
      "</section>\n<section class=\"conversation\">\n<h3>no conference</h3>",
      "<span class=\"kind\" id=\"h2\"><b>hit 2</b><a href=\"#h1\" class=\"previous\"",
      "<a href=\"#h3\" class=\"next\"",
      "2007-01-32 09:00:00</a>",
      "5 \xE2\x86\x92 \xE2\x80\x93",
      "<mark>coffee</mark>",
      "</section>\n</section>\n</main>",
      "<section class=\"timeline\" id=\"timeline\">",
      "<svg",
      "<a href=\"#h1\"><rect class=\"bar\" data-day=\"2007-01-08\" data-matches=\"1\"",
      "<title>2007-01-08: 1 match</title>",
      "</svg>",
      "<footer id=\"counts\"><p id=\"h3\">2 matches, 1 records of context. End of the hits.</p>",
      "<p>No log for 2007_02.</p>",
      "</html>\n",
  };
  // Each part is searched from the end of the one before, so the loop checks order as well as
  // presence; ASSERT stops at the first part missing.
  std::size_t at = 0;
  for (const std::string& part : in_order) {
    SCOPED_TRACE(part);
    const std::size_t found = page.find(part, at);
    ASSERT_NE(found, std::string::npos);
    at = found + part.size();
  }
  // The record of no real time has no bar, and nothing from a record is markup.
  EXPECT_EQ(page.find("<rect", page.find("<rect") + 1), std::string::npos);
  EXPECT_EQ(page.find("<b>all"), std::string::npos);
  // The CR of the message's CR LF must be gone, and no script or second style block may appear.
  EXPECT_EQ(page.find('\r'), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<style", page.find("</style>")), std::string::npos);
}

// Bars per day, placed on the days between the first and the last with
// matches, across the end of a month and a leap day, each linking to its
// day's first hit and as high as its matches against the busiest day's.
TEST(HtmlPage, TimelineHasABarPerDayOfMatches) {
  // The records come in this order, so hit numbers follow it: h1 for February 28, h2 for the later
  // February 29 record, h4 for March 2. The two February 29 records are out of time order, and the
  // last has no time.
  const char* const times[] = {"2008-02-28 10:00:00", "2008-02-29 23:59:59", "2008-02-29 00:00:00",
                               "2008-03-02 08:00:00", "not a time"};
  // fields is sized before the loop and never grown, so each fields[k] keeps its address while
  // records is built.
  std::vector<RecordFields> fields(std::size(times));
  std::vector<FoundRecord> records;
  for (std::size_t k = 0; k < std::size(times); ++k) {
    fields[k].time = {true, times[k]};
    records.push_back({"h", "m", "", fields[k], "mcu_event_log_2008_02.txt"});
  }
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  const auto writer = make_html_writer({stream}, ResultExtras(), false);
  const std::string page = written(*writer, stream, records);
  const struct {
    const char* day;
    const char* first_hit;
    int matches;
    int x;
    int height;
  } bars[] = {
      {"2008-02-28", "1", 1, 1, 41},
      {"2008-02-29", "2", 2, 25, 80},
      {"2008-03-02", "4", 1, 73, 41},
  };
  // Days are 24 units apart: 28 Feb at x=1, 29 Feb at 25, no bar for 1 Mar at 49, 2 Mar at 73. The
  // two-match day is full height 80, a one-match day 41, and y is 14 + 80 - height, so all bars
  // end at 94.
  std::size_t at = page.find("<svg");
  ASSERT_NE(at, std::string::npos);
  for (const auto& bar : bars) {
    SCOPED_TRACE(bar.day);
    const std::string rect = std::string("<a href=\"#h") + bar.first_hit + "\"><rect class=\"bar\" data-day=\"" +
                             bar.day + "\" data-matches=\"" + std::to_string(bar.matches) + "\" x=\"" +
                             std::to_string(bar.x) + "\" y=\"" + std::to_string(14 + 80 - bar.height) +
                             "\" width=\"23\" height=\"" + std::to_string(bar.height) + "\">";
    const std::size_t found = page.find(rect, at);
    ASSERT_NE(found, std::string::npos) << page.substr(at, 400);
    at = found + rect.size();
  }
  // Nothing follows the March 2 bar, so neither the untimed record nor March 1 gets one.
  EXPECT_EQ(page.find("<rect", at), std::string::npos);
  // Five hits take h1 to h5, so the footer's anchor is h6.
  EXPECT_NE(page.find("<p id=\"h6\">5 matches"), std::string::npos);
}

// What needs the whole search, read when it is done: with a lexicon the hit
// report's rows, with a manifest each log's name, size and SHA-256 (a log
// that is not there left out), each linked from the header.
TEST(HtmlPage, EndsWithTheHitReportAndTheLogs) {
  TermTally tally;
  // In the report, "unique" counts records where only that term hit. Coffee hits both records,
  // once alone, giving 2 and 1; tea hits only the second, alongside coffee, giving 1 and 0; any
  // term gives 2.
  tally.start({{"coffee <b>", 1}, {"tea", 2}});
  tally.add({true, false}, "2007-01-08 09:02:13");
  tally.add({true, true}, "2007-01-09 10:00:00");
  std::vector<LogResult> logs(2);
  // The second log is not there, so the logs section must leave it out.
  logs[0] = {"mcu_event_log_2007_01.txt", true, 1234, std::string(64, 'a'), 10, 2, ""};
  logs[1] = {"mcu_event_log_2007_02.txt", false, 0, "", 0, 0, ""};
  ResultExtras extras;
  extras.tally = &tally;
  extras.logs = &logs;
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  const auto writer = make_html_writer({stream}, extras, true);
  // With no records, the report and the log table still come from the tally and logs in extras.
  const std::string page = written(*writer, stream, {});
  const std::string in_order[] = {
      "<a href=\"#report\">hit report</a><a href=\"#logs\">logs searched</a>",
      "</main>",
      "<section id=\"report\">",
      "<tr><th>term</th><th>records</th><th>unique</th><th>first</th><th>last</th></tr>",
      "<tr><td>coffee &lt;b&gt;</td><td class=\"n\">2</td><td class=\"n\">1</td><td>2007-01-08 09:02:13</td>"
      "<td>2007-01-09 10:00:00</td></tr>",
      "<tr><td>tea</td><td class=\"n\">1</td><td class=\"n\">0</td>",
      "<tr><td>(any term)</td><td class=\"n\">2</td>",
      "<section id=\"logs\">",
      "<tr><td>mcu_event_log_2007_01.txt</td><td class=\"n\">1234</td><td class=\"hash\">" + std::string(64, 'a') +
          "</td></tr>",
      "</table>",
      "<footer",
  };
  std::size_t at = 0;
  for (const std::string& part : in_order) {
    SCOPED_TRACE(part);
    const std::size_t found = page.find(part, at);
    ASSERT_NE(found, std::string::npos);
    at = found + part.size();
  }
  EXPECT_EQ(page.find("mcu_event_log_2007_02.txt"), std::string::npos);
}

// An HTML writer with default options still writes each section, with a notice where there is
// nothing to show.
TEST(HtmlPage, WithoutRecordsSaysSo) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  const auto writer = make_result_writer(OutputFormat::html, {stream});
  const std::string page = written(*writer, stream, {});
  EXPECT_NE(page.find("<p class=\"none\">No record matched.</p>\n</main>"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"none\">No match has a time stamp to show.</p>"), std::string::npos);
  // The header's link to the first hit still reaches an anchor.
  EXPECT_NE(page.find("<a href=\"#h1\">first hit</a>"), std::string::npos);
  // The footer takes h1 when there are no hits, so the header's link has a target.
  EXPECT_NE(page.find("<p id=\"h1\">0 matches."), std::string::npos);
  EXPECT_NE(page.find("No log for 2007_02."), std::string::npos);
}

}  // namespace
