// Several servers' folders in one search (--dir again, log_dir with ";"),
// end to end: folders a and b beside the program, whose conference 7 is each
// server's own, so that no conversation runs from one folder into the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/gzip.h"
#include "support/records.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Every conference record in this file shares this head: one time, the same ids, conference 7 and
// room, up to "msg=". Both folders therefore hold what looks like one conversation, which is what
// lets the tests see whether context or output crosses from a to b.
const char kHead[] = "2007-01-08 09:02:13 im_log,from id,1042,to id,2001,conf id,7,[Weekly sync],msg=";
const char kJan[] = "mcu_event_log_2007_01.txt";

// The record as stored: the message in base64 after the head, ended by CR LF. conf_printed is the
// same record as text output prints it, decoded and ended by LF. context_printed adds the
// two-space indent of a context line, so conf_printed("a1") is kHead followed by "a1" and a
// newline.
std::string conf_record(const std::string& message) { return kHead + base64(message) + "\r\n"; }
std::string conf_printed(const std::string& message) { return kHead + message + "\n"; }
std::string context_printed(const std::string& message) { return "  " + conf_printed(message); }

// Each folder's January, one record a message.
void write_month(const Fixture& f, const std::string& folder, const Texts& messages) {
  std::string text;
  for (const std::string& m : messages) text += conf_record(m);
  // The folder is created before the month file is written into it.
  fs::create_directories(f.dir() / folder);
  f.write(folder + "/" + kJan, text);
}

// The announcement of a search for 'hit' over January alone; with several folders the run appends
// ", in 'a' and 'b'" to it.
const std::string kSearch = "Search instant message between 2007_01 and 2007_01,target: 'hit'";

// One case: the messages of folder a and of folder b in log order, and the lines expected after
// the announcement.
struct FoldersCase {
  const char* what;
  Texts a, b;
  std::string out;  // after the announcement
};

// Traced with --context 1: in the first case a2 hit is a's last record, so it gets a1 before it
// and nothing from b after it, and b3 hit gets only b2. In the second case b1 hit is b's first
// record, so a3 is not printed as its context although it comes just before it in the search.
const FoldersCase kContext[] = {
    {"a match at a's end gets no context from b",
     {"a1", "a2 hit"},
     {"b1", "b2", "b3 hit"},
     context_printed("a1") + conf_printed("a2 hit") + context_printed("b2") + conf_printed("b3 hit")},
    {"a match at b's start gets no context from a",
     {"a1 hit", "a2", "a3"},
     {"b1 hit", "b2"},
     conf_printed("a1 hit") + context_printed("a2") + conf_printed("b1 hit") + context_printed("b2")},
};

TEST(EndToEndFolders, ContextStaysInItsFolder) {
  for (const auto& c : kContext) {
    SCOPED_TRACE(c.what);
    Fixture f;
    write_month(f, "a", c.a);
    write_month(f, "b", c.b);
    // The folders are named relatively, so the run starts in the fixture's folder, where
    // write_month made them.
    RunResult r = f.run_in(f.dir(), {"--dir", "a", "--dir", "b", "--start", "2007_01", "--end", "2007_01", "--search",
                                     "hit", "--context", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, as_written(kSearch + ", in 'a' and 'b'\n" + c.out));
  }
}

// The folders in order, each over the whole range; the formats of data name
// each record's folder, and only when there is more than one.
TEST(EndToEndFolders, EachRecordNamesItsFolder) {
  Fixture f;
  write_month(f, "a", {"a1 hit"});
  write_month(f, "b", {"b1 hit"});
  // Only a has a February. A run that took month by month across folders would print b1 before a2,
  // so the expected a1, a2, b1 shows that each folder is searched over the whole range in turn.
  f.write("a/mcu_event_log_2007_02.txt", conf_record("a2 hit"));
  const Texts range = {"--start", "2007_01", "--end", "2007_02", "--search", "hit"};
  // dirs is taken by value, so each call gets its own folder options followed by the shared range
  // and the format.
  auto run = [&](Texts dirs, const std::string& format) {
    dirs.insert(dirs.end(), range.begin(), range.end());
    dirs.insert(dirs.end(), {"--format", format});
    return f.run_in(f.dir(), dirs);
  };

  RunResult text = run({"--dir", "a", "--dir", "b"}, "text");
  EXPECT_EQ(text.out, as_written("Search instant message between 2007_01 and 2007_02,target: 'hit', in 'a' and 'b'\n" +
                                 conf_printed("a1 hit") + conf_printed("a2 hit") + conf_printed("b1 hit")));

  // With two folders the csv header and each row gain a dir column, and the announcement goes to
  // standard error rather than into the data.
  RunResult csv = run({"--dir", "a", "--dir", "b"}, "csv");
  EXPECT_EQ(csv.out,
            "time,from_id,to_id,conf_id,room,message,dir\r\n"
            "2007-01-08 09:02:13,1042,2001,7,Weekly sync,a1 hit,a\r\n"
            "2007-01-08 09:02:13,1042,2001,7,Weekly sync,a2 hit,a\r\n"
            "2007-01-08 09:02:13,1042,2001,7,Weekly sync,b1 hit,b\r\n");
  EXPECT_EQ(csv.err, as_written("Search instant message between 2007_01 and 2007_02,target: 'hit', in 'a' and 'b'\n"));

  // Here b is given first, so b's January record must come before a's February record in the
  // output.
  RunResult jsonl = run({"--dir", "b", "--dir", "a"}, "jsonl");
  const std::string b1 = "\"dir\":\"b\",\"file\":\"mcu_event_log_2007_01.txt\",\"id\":\"";
  const std::string a2 = "\"dir\":\"a\",\"file\":\"mcu_event_log_2007_02.txt\",\"id\":\"";
  ASSERT_NE(jsonl.out.find(b1), std::string::npos) << jsonl.out;
  ASSERT_NE(jsonl.out.find(a2), std::string::npos) << jsonl.out;
  EXPECT_LT(jsonl.out.find(b1), jsonl.out.find(a2)) << "the folders in the order given";

  // With one folder neither the jsonl records nor the csv header carry a dir field.
  RunResult one = run({"--dir", "a"}, "jsonl");
  EXPECT_EQ(one.out.find("\"dir\""), std::string::npos) << one.out;
  RunResult one_csv = run({"--dir", "a"}, "csv");
  EXPECT_EQ(one_csv.out.rfind("time,from_id,to_id,conf_id,room,message\r\n", 0), 0u) << one_csv.out;
}

TEST(EndToEndFolders, LogDirListsFolders) {
  Fixture f;
  write_month(f, "a", {"a1 hit"});
  fs::create_directories(f.dir() / "b");
  // b holds its month gzip-compressed, under the same name with .gz added, and it is read like a's
  // plain file.
  f.write("b/mcu_event_log_2007_01.txt.gz", gzip(conf_record("b1 hit")));
  f.write_ini(ini("2007_01", "2007_01", "search1=hit\nlog_dir=a;b\n"));
  RunResult r = f.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string results = as_written(conf_printed("a1 hit") + conf_printed("b1 hit"));
  // Only the tail is compared, the results after whatever announcement the settings produce; the
  // size check keeps substr from failing on a short output.
  ASSERT_GE(r.out.size(), results.size());
  EXPECT_EQ(r.out.substr(r.out.size() - results.size()), results);
}

// A folder that is not there stops the run before anything is searched,
// wherever it stands in the list.
TEST(EndToEndFolders, MissingFolderStopsTheRun) {
  Fixture f;
  write_month(f, "a", {"a1 hit"});
  const Texts task = {"--start", "2007_01", "--end", "2007_01", "--search", "hit"};
  // The missing folder is tried last and then first: either way the status is 1, standard output
  // stays empty and the single error names the folder.
  for (const Texts& dirs : {Texts{"--dir", "a", "--dir", "none"}, Texts{"--dir", "none", "--dir", "a"}}) {
    Texts args = dirs;
    args.insert(args.end(), task.begin(), task.end());
    RunResult r = f.run_in(f.dir(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, as_written("can not read none: no such folder\n"));
  }
}

// The manifest lists every folder's files and missing months, each with its
// folder.
TEST(EndToEndFolders, ManifestNamesTheFolders) {
  Fixture f;
  write_month(f, "a", {"a1 hit"});
  fs::create_directories(f.dir() / "b");
  // a has only January and b only February, so each folder gives one found file and one missing
  // month.
  f.write("b/mcu_event_log_2007_02.txt", conf_record("b2 hit"));
  RunResult r = f.run_in(f.dir(), {"--dir", "a", "--dir", "b", "--start", "2007_01", "--end", "2007_02", "--search",
                                   "hit", "--manifest", "m.json"});
  EXPECT_EQ(r.status, 0);
  const std::string m = read_whole_file((f.dir() / "m.json").string());
  EXPECT_NE(m.find("\"log_dir\": \"a;b\""), std::string::npos) << m;
  EXPECT_NE(m.find("\"dir\": \"a\",\n      \"name\": \"mcu_event_log_2007_01.txt\""), std::string::npos) << m;
  EXPECT_NE(m.find("\"dir\": \"b\",\n      \"name\": \"mcu_event_log_2007_02.txt\""), std::string::npos) << m;
  const std::string missing_a = "\"a/mcu_event_log_2007_02.txt\"";
  const std::string missing_b = "\"b/mcu_event_log_2007_01.txt\"";
  // Missing months are listed as folder/file paths, a's before b's, in exactly this layout.
  EXPECT_NE(m.find("\"missing\": [\n    " + missing_a + ",\n    " + missing_b + "\n  ]"), std::string::npos) << m;
}

}  // namespace
