// Paths as users give them: a settings file named without a folder, folders
// and files named in any script, folders too long for the plain Windows form;
// and settings files in UTF-8. Both builds run every case, and the Windows
// build runs them again under the Japanese code page
// (EndToEndPaths.UnderCodePage932): no code page may keep a search from a
// folder or file the user named, or change the strings of a UTF-8 search.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/records.h"

namespace {

namespace fs = std::filesystem;

const char kMonth[] = "mcu_event_log_2007_01.txt";

// A path the test's own file functions take whatever its length: on Windows
// a long one in the "\\?\" form.
fs::path reachable(const fs::path& path) {
#ifdef _WIN32
  if (path.native().size() >= 240) return fs::path(L"\\\\?\\" + fs::absolute(path).native());
#endif
  return path;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(reachable(path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const fs::path& path) {
  std::ifstream in(reachable(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The path as an argument: UTF-8, as the test runner passes it on.
std::string argument(const fs::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

const std::string kFound = announced("2007_01", "2007_01", ",target: 'hit'") + printed("hit");

// GetPrivateProfileString looks for a file named without a folder in the
// Windows folder; the user means the working directory, as everywhere else.
TEST(EndToEndPaths, SettingsFileNamedFromTheWorkingDirectory) {
  for (const std::string name : {"search.ini", "cfg/x.ini", "./search.ini"}) {
    SCOPED_TRACE(name);
    Fixture f;
    const fs::path work = f.dir() / "work";
    fs::create_directories(work / "cfg");
    write_file(work / name, ini("2007_01", "2007_01", "search1=hit\n"));
    write_file(work / kMonth, record("hit") + "\r\n");
    RunResult r = f.run_in(work, {"--config", name, "--dir", "."});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, as_written(kFound));
  }
}

// Folders, results and manifests named in scripts outside the ANSI code page
// of the moment (Japanese under 1252, Latin accents under 932).
TEST(EndToEndPaths, NamesInAnyScript) {
  const std::string coffee = "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC";  // コーヒー
  const std::string cafe = "Caf\xC3\xA9";
  for (const std::string& folder : {coffee, cafe}) {
    SCOPED_TRACE(folder);
    Fixture f;
    const fs::path logs = f.dir() / fs::u8path(folder);
    fs::create_directories(logs);
    write_file(logs / kMonth, record("hit") + "\r\n");
    const fs::path results = f.dir() / fs::u8path("\xE7\xB5\x90\xE6\x9E\x9C.csv");    // 結果.csv
    const fs::path manifest = f.dir() / fs::u8path("\xE8\xA8\x98\xE9\x8C\xB2.json");  // 記録.json
    RunResult r = f.run({"--dir", argument(logs), "--start", "2007_01", "--end", "2007_01", "--search", "hit",
                         "--format", "csv", "--output", argument(results), "--manifest", argument(manifest)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, as_written("Search instant message between 2007_01 and 2007_01,target: 'hit'\n"));
    EXPECT_EQ(read_file(results),
              "time,from_id,to_id,conf_id,room,message\r\n"
              "2007-01-08 09:02:13,1042,2001,,Weekly sync,hit\r\n");
    const std::string record_of_it = read_file(manifest);
    EXPECT_NE(record_of_it.find("\"name\": \"mcu_event_log_2007_01.txt\""), std::string::npos) << record_of_it;
    std::string in_json;  // the folder as a JSON string holds it
    for (const char c : argument(logs)) in_json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_NE(record_of_it.find("\"log_dir\": \"" + in_json + "\""), std::string::npos) << record_of_it;
  }
}

// The way most people use it: the program and its search.ini in the folder
// of the logs, started without options, in a folder named in Japanese.
TEST(EndToEndPaths, ProgramInAFolderNamedInAnyScript) {
  Fixture f;
  const fs::path folder = f.dir() / fs::u8path("\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC");
  fs::create_directories(folder);
  const fs::path program = folder / fs::path(program_under_test()).filename();
  fs::copy_file(program_under_test(), program);
  write_file(folder / "search.ini", ini("2007_01", "2007_01", "search1=hit\n"));
  write_file(folder / kMonth, record("hit") + "\r\n");
  RunResult r = run_program(argument(program), {}, argument(f.dir()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, as_written(kFound));
}

// A folder of the logs longer than the plain Windows form of a path takes
// (MAX_PATH, 260): every month is read, none is said to be missing.
TEST(EndToEndPaths, LongFoldersOfLogs) {
  for (const std::size_t length : {240u, 260u, 299u, 400u}) {
    SCOPED_TRACE(length);
    Fixture f;
    fs::path logs = f.dir();
    while (logs.native().size() < length) {
      const std::size_t room = length - logs.native().size() - 1;
      logs /= std::string(room > 100 ? (room - 100 == 1 ? 99 : 100) : room, 'q');
    }
    ASSERT_EQ(logs.native().size(), length);
    fs::create_directories(reachable(logs));
    write_file(logs / kMonth, record("hit") + "\r\n");
    RunResult r = f.run({"--dir", argument(logs), "--start", "2007_01", "--end", "2007_01", "--search", "hit"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, as_written(kFound));
  }
}

// A folder too long for every form of the system's paths is said to be so,
// once, before anything is searched; not month by month, and not as missing.
TEST(EndToEndPaths, FolderTooLongForTheSystemIsSaidOnce) {
  if (windows_build()) {
    GTEST_SKIP() << "a Windows command line (32,767 characters) cannot hold a folder too long for the \\\\?\\ form";
  }
  Fixture f;
  fs::path logs = f.dir();
  while (logs.native().size() < 5000) logs /= std::string(200, 'd');  // PATH_MAX is 4096
  RunResult r = f.run({"--dir", logs.string(), "--start", "2007_01", "--end", "2007_03", "--search", "hit"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "can not read " + logs.string() + ": the folder's path is too long for the system\n");
}

// A search.ini saved as UTF-8 (no byte-order mark) gives its strings' bytes
// whatever the ANSI code page, and so does one in the ANSI code page, which
// matches logs written in it.
TEST(EndToEndPaths, SettingsFileStringsAsTheirBytes) {
  const std::string coffee = "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC";  // コーヒー in UTF-8
  const struct {
    const char* what;
    std::string search;  // the value's bytes in the file
  } cases[] = {
      {"UTF-8 katakana", coffee},
      {"UTF-8 Greek and a Latin accent", "\xCE\xBA\xCE\xB1\xCF\x86\xCE\xAD caf\xC3\xA9"},
      {"UTF-8 in the third slot", coffee},
      {"ASCII", "plain coffee"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    const bool third = std::string(c.what).find("third") != std::string::npos;
    f.write_ini(ini("2007_01", "2007_01",
                    third ? "multi_search=or\nsearch1=tea\nsearch2=water\nsearch3=" + c.search + "\n"
                          : "search1=" + c.search + "\n"));
    f.write(kMonth, record("no") + "\r\n" + record("a " + c.search + " please") + "\r\n");
    RunResult r = f.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string targets =
        third ? ",target: 'tea' or 'water' or '" + c.search + "'" : ",target: '" + c.search + "'";
    EXPECT_EQ(r.out, as_written(announced("2007_01", "2007_01", targets) + printed("a " + c.search + " please")));
  }
}

}  // namespace
