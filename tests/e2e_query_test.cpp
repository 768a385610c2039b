// The query language as a user meets it: --query and the query key, --terms
// with a lexicon file, the hit report of --hits, the terms in jsonl and csv,
// and the messages of a query or a lexicon that is not valid. Both builds run
// every case, and the Windows build again under the Japanese code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/records.h"

namespace {

namespace fs = std::filesystem;

// One log record: name is the letter text_lines selects it by, and time is placed at the very
// start of the line, before the fixed head.
struct Rec {
  char name;
  const char* time;  // 19 characters
  const char* message;
};

const Rec kRecords[] = {
    {'A', "2007-01-08 09:00:01", "Bonus paid, wire the money today"},
    {'B', "2007-01-08 09:00:02", "the bonuses are late"},
    {'C', "2007-01-08 09:00:03", "wire  the   money"},
    {'D', "2007-01-08 09:00:04", "wire, the money"},
    {'E', "2007-01-08 09:00:05", "lunch and bonus"},
    {'F', "2007-01-08 09:00:06", "BONUS \xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91"},  // ΣΟΦΙΑ
    {'G', "2007-01-08 09:00:07",
     "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC\xE3\x82\x92\xE9\xA3\xB2\xE3\x82\x93\xE3\x81\xA7"},  // コーヒーを飲んで
    {'H', "2007-01-08 09:00:08", "rebonus_x bonus_plan"},
    {'I', "2007-01-08 09:00:09", "money, wire"},
};

// Every record gets the same ids and room, which is why each csv row below reads 1042,2001,7,Room.
std::string head_of(const Rec& r) {
  return std::string(r.time) + " im_log,from id,1042,to id,2001,conf id,7,[Room],msg=";
}

// The log as the server writes it: each message base64-encoded after "msg=", each line ended by CR
// LF, records in kRecords order.
std::string month_log() {
  std::string log;
  for (const Rec& r : kRecords) log += head_of(r) + base64(r.message) + "\r\n";
  return log;
}

// The text lines of the named records, in log order.
std::string text_lines(const std::string& names) {
  std::string out;
  for (const Rec& r : kRecords) {
    if (names.find(r.name) != std::string::npos) out += head_of(r) + r.message + "\n";
  }
  return out;
}

// The first line of a text-format run; query and lexicon runs append ",query: ..." or ",terms:
// ..." to it.
const std::string kRange = "Search instant message between 2007_01 and 2007_01";
// One month as both bounds, so only the January log is read.
const std::vector<std::string> kMonth = {"--start", "2007_01", "--end", "2007_01"};

// The month bounds come first and more follows; more is taken by value so a braced list can be
// passed straight in.
std::vector<std::string> with_month(std::vector<std::string> more) {
  std::vector<std::string> args = kMonth;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A lexicon as a Windows editor may save it: a byte-order mark, CR LF, a
// comment and a blank line. Its terms stand on lines 2, 4 and 5.
const char kLexicon[] = "\xEF\xBB\xBF# audit terms\r\nbonus*\r\n\r\n\"wire the money\"\r\nlunch\r\n";

// Binary mode writes the byte-order mark and CR LF exactly; in text mode a Windows build would
// turn each LF into CR LF.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Binary mode keeps the CR LF ends of the hit report for the comparison.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Without --ignore-case "bonus" hits only E: A and F differ in case, B has "bonuses", and H's
// "bonus_plan" is one word. With it, the hits are A, E and F. The stem "bonus*" hits B, E and H: a
// stem must begin a word, so "rebonus_x" does not count, and case still matters. The phrase hits A
// and C but not D, since a comma breaks a phrase.
TEST(EndToEndQuery, QueriesAgainstOneLog) {
  // what names the case in a failure, args go after the month bounds, and out is the whole
  // expected stdout.
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"a whole word, letter case counting", {"--query", "bonus"}, kRange + ",query: bonus\n" + text_lines("E")},
      {"a whole word in any case (Greek too)",
       {"--query", "bonus", "--ignore-case"},
       kRange + ",query: bonus, in any letter case\n" + text_lines("AEF")},
      {"a stem: bonuses and bonus_plan, not rebonus_x",
       {"--query", "bonus*"},
       kRange + ",query: bonus*\n" + text_lines("BEH")},
      {"a phrase: blanks between, no comma",
       {"--query", "\"wire the money\""},
       kRange + ",query: \"wire the money\"\n" + text_lines("AC")},
      {"NEAR/1: adjacent, in either order",
       {"--query", "wire NEAR/1 money"},
       kRange + ",query: wire NEAR/1 money\n" + text_lines("I")},
      {"NEAR/2: one word between",
       {"--query", "wire NEAR/2 money"},
       kRange + ",query: wire NEAR/2 money\n" + text_lines("ACDI")},
      {"AND NOT", {"--query", "bonus* AND NOT lunch"}, kRange + ",query: bonus* AND NOT lunch\n" + text_lines("BH")},
      {"NOT alone", {"--query", "NOT bonus*"}, kRange + ",query: NOT bonus*\n" + text_lines("ACDFGI")},
      {"OR", {"--query", "lunch OR money"}, kRange + ",query: lunch OR money\n" + text_lines("ACDEI")},
      {"side by side is AND, parentheses group",
       {"--query", "(wire OR lunch) bonus", "--ignore-case"},
       kRange + ",query: (wire OR lunch) bonus, in any letter case\n" + text_lines("AE")},
      {"a script without spaces matches anywhere",
       {"--query", "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC"},
       kRange + ",query: \xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC\n" + text_lines("G")},
      {"Greek in any case",
       {"--query", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", "--ignore-case"},
       kRange + ",query: \xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1, in any letter case\n" + text_lines("F")},
  };
  // NEAR/1 hits only I, where money and wire touch across a comma in reverse order; NEAR/2 adds A,
  // C and D, each with "the" between, D's comma now not counting. "bonus* AND NOT lunch" is B, E,
  // H less E; "NOT bonus*" is the six others; "lunch OR money" is E plus A, C, D, I. In "(wire OR
  // lunch) bonus" with any case, bonus gives A, E, F and the group gives A, C, D, E, I, so the
  // result is A and E.
  Fixture f;
  // The log is written once; no case changes it.
  f.write("mcu_event_log_2007_01.txt", month_log());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = f.run(with_month(c.args));
    EXPECT_EQ(r.status, 0);
    // A valid query writes nothing to stderr in text format.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, as_written(c.out));
  }
}

// The query key of search.ini, and a --query that takes the place of the
// file's strings as --search would.
TEST(EndToEndQuery, QueryKeyAndTheFilesStrings) {
  Fixture f;
  f.write("mcu_event_log_2007_01.txt", month_log());
  f.write_ini("[Config]\nstart_time=2007_01\nend_time=2007_01\nquery=lunch OR money\n");
  RunResult r = f.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, as_written(kRange + ",query: lunch OR money\n" + text_lines("ACDEI")));
  // search1=late alone would pick B; the --query on the command line takes its place, so only E
  // prints. Unlike --query with --search, no error follows.
  f.write_ini("[Config]\nstart_time=2007_01\nend_time=2007_01\nsearch1=late\n");
  r = f.run({"--query", "bonus"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, as_written(kRange + ",query: bonus\n" + text_lines("E")));
}

// Each bad query exits 1 with nothing on stdout, so the query is checked before any log line is
// searched. A message echoes the query as given, then the fault and a position counted from 1: in
// "bonus AND (" the open parenthesis is character 11, and in "wire NEAR/0 money" NEAR starts at
// character 6. A query of one blank reports character 1.
TEST(EndToEndQuery, WhatIsNotAQueryIsToldAndNothingIsSearched) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"an unbalanced parenthesis",
       {"--query", "bonus AND ("},
       "invalid query: bonus AND (: an unbalanced parenthesis, at character 11\n"},
      {"a stem too short",
       {"--query", "bo*"},
       "invalid query: bo*: a stem shorter than 3 characters, at character 1\n"},
      {"NEAR/0",
       {"--query", "wire NEAR/0 money"},
       "invalid query: wire NEAR/0 money: NEAR needs a distance from 1 to 100, as in NEAR/5, at character 6\n"},
      {"a phrase not closed",
       {"--query", "\"wire the"},
       "invalid query: \"wire the: a phrase without its closing quote, at character 1\n"},
      {"an operator without a term",
       {"--query", "AND bonus"},
       "invalid query: AND bonus: AND without a term before it, at character 1\n"},
      {"an empty query", {"--query", " "}, "invalid query:  : an empty query, at character 1\n"},
      {"a query and strings",
       {"--query", "bonus", "--search", "late"},
       "--query, --terms and --search (search1 to search9) can not be combined: say what to find one way\n"},
      {"a query and a lexicon",
       {"--query", "bonus", "--terms", "x.txt"},
       "--query, --terms and --search (search1 to search9) can not be combined: say what to find one way\n"},
  };
  Fixture f;
  f.write("mcu_event_log_2007_01.txt", month_log());
  // The last case names x.txt, which is never written, yet the message is about combining, so the
  // combination is refused before any lexicon is read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = f.run(with_month(c.args));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, as_written(c.err));
  }
}

// A lexicon: every record that any term hits, the terms by their line in the
// file, the counts of each term in the hit report, with what each hits alone.
TEST(EndToEndQuery, LexiconTermsAndHitReport) {
  Fixture f;
  f.write("mcu_event_log_2007_01.txt", month_log());
  const fs::path lexicon = f.dir() / "lexicon.txt";
  // The lexicon's terms are numbered by their line in the file, counting the comment and the blank
  // line: bonus* is 2, the phrase 4 and lunch 5. These numbers fill the terms column.
  write_file(lexicon, kLexicon);
  const fs::path hits = f.dir() / "hits.csv";
  // A's raw message field, which jsonl shows beside the decoded text.
  const std::string b64_a = base64(kRecords[0].message);
  RunResult r = f.run(with_month({"--terms", lexicon.string(), "--hits", hits.string(), "--format", "csv"}));
  EXPECT_EQ(r.status, 0);
  // In csv format the announcement goes to stderr, leaving stdout to the csv rows.
  EXPECT_EQ(r.err, as_written(kRange + ",terms: " + lexicon.string() + "\n"));
  // One row per hit record, with CR LF ends, and a message holding a comma is quoted. A's "Bonus"
  // misses the case-sensitive stem, so only the phrase, 4, hits it; E is hit by bonus* and lunch,
  // so its terms read 2;5. D and I, missed by all terms, have no row.
  EXPECT_EQ(r.out,
            "time,from_id,to_id,conf_id,room,message,terms\r\n"
            "2007-01-08 09:00:01,1042,2001,7,Room,\"Bonus paid, wire the money today\",4\r\n"
            "2007-01-08 09:00:02,1042,2001,7,Room,the bonuses are late,2\r\n"
            "2007-01-08 09:00:03,1042,2001,7,Room,wire  the   money,4\r\n"
            "2007-01-08 09:00:05,1042,2001,7,Room,lunch and bonus,2;5\r\n"
            "2007-01-08 09:00:08,1042,2001,7,Room,rebonus_x bonus_plan,2\r\n");
  // records counts the hits of each term and unique those hit by that term only. bonus* hits B, E,
  // H, and E is also hit by lunch, so 3 and 2; lunch hits only E, which is shared, so 1 and 0. In
  // the last row unique counts records hit by just one term: A, B, C and H of the five. The phrase
  // term is csv-quoted with its quotes doubled; first and last are the earliest and latest hit
  // times.
  EXPECT_EQ(read_file(hits),
            "term,records,unique,first,last\r\n"
            "bonus*,3,2,2007-01-08 09:00:02,2007-01-08 09:00:08\r\n"
            "\"\"\"wire the money\"\"\",2,2,2007-01-08 09:00:01,2007-01-08 09:00:03\r\n"
            "lunch,1,0,2007-01-08 09:00:05,2007-01-08 09:00:05\r\n"
            "(any term),5,4,2007-01-08 09:00:01,2007-01-08 09:00:08\r\n");
  // jsonl: the terms of a match, none for its context.
  r = f.run(with_month(
      {"--terms", lexicon.string(), "--format", "jsonl", "--conf-id", "7", "--context", "1", "--from-id", "1042"}));
  EXPECT_EQ(r.status, 0);
  // Before "match" and "terms": the id (no @timestamp without --utc-offset).
  auto stamped = [](const Rec& rec) {
    return "\",\"id\":\"" + id_of_line(month_log(), "mcu_event_log_2007_01.txt", head_of(rec) + base64(rec.message)) +
           "\"";
  };
  // Each check finds a tail of one object ending in "}\n", so fields before "message" are not
  // pinned here.
  EXPECT_NE(
      r.out.find("\"message\":\"Bonus paid, wire the money today\",\"message_base64\":\"" + b64_a +
                 "\",\"file\":\"mcu_event_log_2007_01.txt" + stamped(kRecords[0]) + ",\"match\":true,\"terms\":[4]}\n"),
      std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find("\"message\":\"wire, the money\",\"message_base64\":\"" + base64(kRecords[3].message) +
                 "\",\"file\":\"mcu_event_log_2007_01.txt" + stamped(kRecords[3]) + ",\"match\":false,\"terms\":[]}\n"),
      std::string::npos)
      << r.out;
}

// Japanese and Greek terms in a lexicon, in any letter case (the Windows
// build runs this again under the Japanese code page).
TEST(EndToEndQuery, LexiconInOtherScripts) {
  Fixture f;
  f.write("mcu_event_log_2007_01.txt", month_log());
  const fs::path lexicon = f.dir() / "lexicon.txt";
  // Two terms, numbered 1 and 2 by their lines; the second differs in letter case from record F's
  // text, so it needs --ignore-case.
  write_file(lexicon,
             "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC\r\n"  // コーヒー
             "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1\r\n");        // σοφια
  RunResult r = f.run(with_month({"--terms", lexicon.string(), "--ignore-case", "--format", "jsonl"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"message\":\"" + std::string(kRecords[5].message) + "\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"message\":\"" + std::string(kRecords[6].message) + "\""), std::string::npos) << r.out;
  // Exactly two lines, F and G; in jsonl format no announcement reaches stdout.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
  // Each line's terms hold a single line number; which record carries which is not checked.
  EXPECT_NE(r.out.find("\"terms\":[2]}"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"terms\":[1]}"), std::string::npos) << r.out;
}

// terms_file in search.ini is taken from the settings file's folder.
TEST(EndToEndQuery, LexiconKeyFromTheSettingsFolder) {
  Fixture f;
  f.write("mcu_event_log_2007_01.txt", month_log());
  f.write("lexicon.txt", kLexicon);
  // terms_file is a bare name; lexicon.txt lies beside search.ini and the run has no arguments.
  f.write_ini("[Config]\nstart_time=2007_01\nend_time=2007_01\nterms_file=lexicon.txt\n");
  RunResult r = f.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // bonus* gives B, E, H, the phrase A and C, and lunch E, so the hits are A, B, C, E and H. The
  // announcement names the file as the settings wrote it.
  EXPECT_EQ(r.out, as_written(kRange + ",terms: lexicon.txt\n" + text_lines("ABCEH")));
}

TEST(EndToEndQuery, WhatIsNotALexiconIsToldAndNothingIsSearched) {
  Fixture f;
  f.write("mcu_event_log_2007_01.txt", month_log());
  const fs::path bad = f.dir() / "bad.txt";
  write_file(bad, "bonus*\r\n# fine\r\nbo*\r\n");
  const fs::path missing = f.dir() / "none.txt";
  const fs::path many = f.dir() / "many.txt";
  std::string lines;
  for (int k = 0; k <= 10000; ++k) lines += "word" + std::to_string(k) + "\n";
  write_file(many, lines);
  const struct {
    const char* what;
    // A reference to the paths declared above, which outlive the loop.
    const fs::path& file;
    std::string err;
  } cases[] = {
      {"a bad line", bad,
       "invalid term on line 3 of " + bad.string() + ": a stem shorter than 3 characters, at character 1\n"},
      {"no such file", missing, "can not read " + missing.string() + ": no such file\n"},
      {"more than 10,000 terms", many, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = f.run(with_month({"--terms", c.file.string()}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // An empty err marks the case checked only by its prefix, the reason after the colon being
    // left open.
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, as_written(c.err));
    } else {
      // rfind at position 0 returning 0 is a starts-with test.
      EXPECT_EQ(r.err.rfind("invalid term on line 10001 of " + many.string() + ": ", 0), 0u) << r.err;
    }
  }
}

}  // namespace
