// Random month logs full of oddities, searched by the program and by the plain
// reference; the outputs must be the same, byte for byte. The same logs are
// also searched in-process through each build of the scan's loop (plain,
// SSE2, AVX2), since the program runs only the fastest one there is, each
// searching first and visiting every line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "query/query.h"
#include "reference/reference_query.h"
#include "reference/reference_search.h"
#include "search/month_scan.h"
#include "search/record_finder.h"
#include "support/fixture.h"
#include "support/records.h"
#include "support/scan_in_process.h"

namespace {

// The query language's test words that messages hold besides the strings':
// letters in other cases (for ignore_case, Σ's two lower forms among them),
// the words of a record's head, bytes whose base64 text is a word of the head
// ("from", "room"), and a word long enough that its needles often cross the
// reader's blocks in a long message.
const char* const kQueryWords[] = {"CAF\xc3\x89",
                                   "\xcf\x83\xce\xb1\xcf\x82",
                                   "\xce\xa3\xce\x91\xce\xa3",
                                   "im_log",
                                   "msg",
                                   "id",
                                   "from",
                                   "room",
                                   "to",
                                   "~\xba&",
                                   "\xae\x8a&",
                                   "supercalifragilisticexpialidocious",
                                   "Hitch",
                                   "\xe4\xbc\x9a\xe8\xad\xb0",
                                   "hit_it"};
constexpr unsigned kQueryWordCount = sizeof kQueryWords / sizeof kQueryWords[0];

class OddLogs {
 public:
  // With query_words, messages also hold kQueryWords, and some long ones are
  // words throughout; without, the logs are those the strings are tried on.
  // With conferences, records have conf ids (conf_field()). With filters,
  // record heads also vary in their conference id and room.
  explicit OddLogs(unsigned seed, bool query_words = false, bool conferences = false, bool filters = false)
      : rng_(seed), query_words_(query_words), conferences_(conferences), filters_(filters) {}

  unsigned below(unsigned n) { return static_cast<unsigned>(rng_() % n); }

  std::string word() {
    static const char* const kWords[] = {"hit",   "hi",  "h", "it",  "zanzibar", "caf\xc3\xa9", "\xe4\xbc\x9a", "12",
                                         "id,12", "a b", "x", "HIT", "hitch",    "=",           "\r\n",         "\n"};
    if (!query_words_) return kWords[below(16)];
    const unsigned pick = below(16 + kQueryWordCount);
    return pick < 16 ? kWords[pick] : kQueryWords[pick - 16];
  }

  std::string message() {
    std::string m;
    for (unsigned n = below(8); n > 0; --n) m += word() + (below(3) ? " " : "");
    if (below(20) == 0) m.insert(below(static_cast<unsigned>(m.size()) + 1), 1, '\0');
    if (below(30) == 0) {
      const std::size_t length = 3000 + below(20000);
      if (query_words_ && below(2) == 0) {
        // Words all along, so that some fall across the reader's blocks.
        while (m.size() < length) {
          m += word();
          if (below(4)) m += ' ';
        }
      } else {
        m += std::string(length, 'L');
      }
    }
    return m;
  }

  std::string id() {
    static const char* const kIds[] = {"12", "123", "1200", "12x", "12-3", "7", "x12"};
    return kIds[below(7)];
  }

  std::string line() {
    std::string prefix = "2007-01-08 09:02:13 ";
    switch (below(40)) {
      case 0: prefix.pop_back(); break;                // tag at 19
      case 1: prefix += ' '; break;                    // tag at 21
      case 2: prefix[below(20)] = '\0'; break;         // NUL before the tag
      case 3: prefix = "ab],msg=aGl0IQ==    "; break;  // marker before the tag
      default: break;
    }
    std::string l;
    switch (below(10)) {
      case 0: l = prefix + "user_join,conf id,7,user id," + id(); break;
      case 1: l = prefix + "im_log,from id," + id() + ",no marker " + base64(message()); break;
      case 2: l = std::string(below(40), 'q'); break;
      default: {
        if (filters_) {
          static const char* const kRooms[] = {"room", "Room 7", "ROOM 12", "a[b", "x,conf id,12", "caf\xc3\xa9 12"};
          l = prefix + "im_log,from id," + id() + ",to id," + id();
          if (below(4)) l += ",conf id," + id();
          l += std::string(",[") + kRooms[below(6)] + "],msg=" + base64(message());
        } else {
          l = prefix + "im_log,from id," + id() + ",to id," + id();
          if (conferences_) l += conf_field();
          l += ",[room],msg=" + base64(message());
        }
        switch (below(12)) {
          case 0: l += "],msg=" + base64(message()); break;  // second marker
          case 1: l += "==" + base64(message()); break;      // padding, then more
          case 2: l += " trailing"; break;
          case 3: l += '\r'; break;  // a lone CR before the line end
          case 4: l.insert(below(static_cast<unsigned>(l.size())), 1, '\0'); break;
          case 5: l.insert(below(static_cast<unsigned>(l.size())), 1, static_cast<char>(below(256))); break;
          default: break;
        }
      }
    }
    if (below(50) == 0) l = std::string(below(70000), 'z') + l;
    return l;
  }

  // The conf id field of a record, between its ids and its room: mostly one of
  // three busy conferences, sometimes one quiet for most of the logs, none,
  // an empty id, or one in the room's name, which is no conf id.
  std::string conf_field() {
    static const char* const kBusy[] = {"1", "2", "10"};
    switch (below(12)) {
      case 0: return "";
      case 1: return ",conf id,";
      case 2: return ",[conf id,1";
      case 3: return below(20) == 0 ? ",conf id,7" : ",conf id,01";
      default: return std::string(",conf id,") + kBusy[below(3)];
    }
  }

  std::string file() {
    std::string f;
    if (below(15) == 0) return f;  // empty file
    for (unsigned n = 1 + below(120); n > 0; --n) {
      f += line();
      f += below(4) ? "\r\n" : "\n";
      if (below(300) == 0) f += '\x1a';  // the end of the file, for the text reader
    }
    if (below(3) == 0) f += line();  // last line without a line end
    return f;
  }

  // Strings or none, and some of the record filters, in either letter case.
  ReferenceSettings filter_settings() {
    ReferenceSettings s = settings();
    if (below(2) == 0) s.search.clear();
    for (std::string* field : {&s.from_id, &s.to_id, &s.conf_id}) {
      if (below(3) == 0) *field = id();
    }
    static const char* const kRooms[] = {"room", "Room", "12", "\xc3\x89", "ROOM 1", "[b"};
    if (below(3) == 0) s.room = kRooms[below(6)];
    s.ignore_case = below(2) == 0;
    return s;
  }

  ReferenceSettings settings() {
    ReferenceSettings s;
    s.all_mode = below(2) == 0;
    for (unsigned n = below(4); n > 0; --n) s.search.push_back(below(6) ? word() : "");
    while (!s.search.empty() && s.search.back() == "\n") s.search.pop_back();
    if (below(3) == 0 || s.search.empty() || s.search[0].empty()) s.search_id = id();
    return s;
  }

  // A query of the language, valid by construction: words, stems and phrases
  // of the messages' vocabulary under NOT, AND, OR, NEAR/n and parentheses.
  // Without invalid_utf8, every word of it is valid UTF-8 (as a lexicon's
  // lines must be).
  std::string query(bool invalid_utf8, int depth = 0) {
    // One call at a time, so that a seed gives the same query whatever order
    // a compiler evaluates the operands of + in.
    const unsigned kind = depth > 3 ? below(3) : below(10);
    if (kind <= 1) return term(invalid_utf8);
    if (kind == 2) {
      std::string near = term(invalid_utf8);
      near += " NEAR/" + std::to_string(below(4) ? 1 + below(4) : 1 + below(100)) + " ";
      return near + term(invalid_utf8);
    }
    if (kind == 3) return "NOT " + query(invalid_utf8, depth + 1);
    if (kind == 8) return "(" + query(invalid_utf8, depth + 1) + ")";
    static const char* const kBetween[] = {"", "", "", "", " AND ", " OR ", " OR ", " ", "", " OR "};
    std::string both = kind == 9 ? "(" : "";
    both += query(invalid_utf8, depth + 1);
    both += kBetween[kind];
    both += query(invalid_utf8, depth + 1);
    return kind == 9 ? both + ")" : both;
  }

  // A query or a lexicon of 1 to 6 of them, either letter-case mode,
  // sometimes with search_id.
  ReferenceSettings query_settings(bool invalid_utf8) {
    ReferenceSettings s;
    s.ignore_case = below(2) == 0;
    if (below(2) == 0) {
      s.query = query(invalid_utf8);
    } else {
      s.lexicon.emplace();
      for (unsigned n = 1 + below(6); n > 0; --n) s.lexicon->push_back(query(false));
    }
    if (below(4) == 0) s.search_id = id();
    return s;
  }

 private:
  std::string query_word(bool invalid_utf8) {
    static const char* const kTermWords[] = {"hit", "hi",  "h",   "it",     "zanzibar",     "caf\xc3\xa9",
                                             "HIT", "12",  "x",   "id,12",  "\xe4\xbc\x9a", "hitch",
                                             "=",   "Hit", "LLL", "caf\xc3"};
    const unsigned pick = below(16 + kQueryWordCount);
    const std::string word = pick < 16 ? kTermWords[pick] : kQueryWords[pick - 16];
    if (!invalid_utf8 && (word == "~\xba&" || word == "\xae\x8a&" || word == "caf\xc3")) return "hit";
    return word;
  }

  std::string term(bool invalid_utf8) {
    switch (below(6)) {
      case 0: {
        static const char* const kStems[] = {
            "hit", "hitc", "zan", "caf", "caf\xc3\xa9", "CAF", "im_", "fro", "sup", "LLL", "\xcf\x83\xce\xb1\xcf\x82"};
        return std::string(kStems[below(11)]) + "*";
      }
      case 1: {
        std::string phrase = "\"" + query_word(invalid_utf8);
        for (unsigned n = below(3); n > 0; --n) {
          phrase += below(4) ? " " : "  ";
          phrase += query_word(invalid_utf8);
        }
        return phrase + "\"";
      }
      case 2: return below(2) ? "\"a b\"" : "\"b hit\"";
      default: return query_word(invalid_utf8);
    }
  }

  std::mt19937 rng_;
  bool query_words_;
  bool conferences_;
  bool filters_;
};

std::string ini_text(const ReferenceSettings& s) {
  std::string text = "[Config]\nstart_time=2007_01\nend_time=2007_03\n";
  text += s.all_mode ? "multi_search=and\n" : "multi_search=or\n";
  for (std::size_t k = 0; k < s.search.size(); ++k) {
    // Quotes keep blanks at the ends of a value.
    text += "search" + std::to_string(k + 1) + "=\"" + s.search[k] + "\"\n";
  }
  if (!s.search_id.empty()) text += "search_id=" + s.search_id + "\n";
  return text;
}

TEST(Differential, ProgramMatchesThePlainReference) {
  const int runs = windows_build() ? 40 : 150;
  std::size_t results = 0;
  for (int seed = 1; seed <= runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OddLogs logs(static_cast<unsigned>(seed));
    ReferenceSettings settings = logs.settings();
    for (auto& s : settings.search) {
      if (s.find_first_of("\r\n") != std::string::npos) s = "hit";  // a value cannot hold a line end
    }
    Fixture f;
    f.write_ini(ini_text(settings));
    std::string expected;
    for (const char* month : {"01", "02", "03"}) {
      std::string bytes = logs.file();
      f.write(std::string("mcu_event_log_2007_") + month + ".txt", bytes);
      expected += reference_search(bytes, settings);
    }
    for (char c : expected) results += c == '\n';
    RunResult r = f.run();
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t announcement_end = r.out.find('\n') + 1;
    EXPECT_TRUE(r.out.substr(announcement_end) == as_written(expected))
        << "program:\n"
        << r.out.substr(announcement_end, 2000) << "\nreference:\n"
        << expected.substr(0, 2000);
  }
  std::printf("%zu result lines compared\n", results);
  // The logs must give results at all, or the comparison proves little.
  EXPECT_GT(results, static_cast<std::size_t>(runs) * 5);
}

// The query or the lexicon's lines asked for, for a failure's message: bytes
// past ASCII as \xHH, since a message that is not valid UTF-8 is not shown.
std::string asked(const ReferenceSettings& settings) {
  std::string text = (settings.ignore_case ? "ignoring case: " : "") + settings.query;
  if (settings.lexicon) {
    for (const std::string& line : *settings.lexicon) text += "\n" + line;
  }
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      shown += c;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    }
  }
  return shown;
}

// The strings asked for, the same way.
std::string asked_strings(const ReferenceSettings& settings) {
  ReferenceSettings shown = settings;
  shown.query = settings.all_mode ? "all of:" : "any of:";
  for (const std::string& text : settings.search) shown.query += " [" + text + "]";
  return asked(shown);
}

// The first line where got and expected part, of each, for a failure's message.
std::string first_difference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  const std::size_t begin = at == 0 ? 0 : got.rfind('\n', at - 1) + 1;
  auto line = [begin](const std::string& text) {
    return begin >= text.size() ? std::string("(the end)") : text.substr(begin, text.find('\n', begin) - begin);
  };
  return "first difference:\n  got:      " + line(got) + "\n  expected: " + line(expected);
}

// --context over three months of records with conf ids: matches at a file's
// start, windows that overlap (matches are dense), conferences interleaved,
// one quiet for most of the logs, records without a conf id or with one only
// in the room's name, and context that runs from one month into the next.
TEST(Differential, ContextMatchesThePlainReference) {
  const int runs = windows_build() ? 40 : 150;
  std::size_t results = 0;
  std::size_t context_lines = 0;
  for (int seed = 1; seed <= runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OddLogs logs(static_cast<unsigned>(seed), false, true);
    ReferenceSettings settings = logs.settings();
    for (auto& s : settings.search) {
      if (s.find_first_of("\r\n") != std::string::npos) s = "hit";  // a value cannot hold a line end
    }
    settings.context = 1 + logs.below(4);
    Fixture f;
    f.write_ini(ini_text(settings));
    std::vector<std::string> files;
    for (const char* month : {"01", "02", "03"}) {
      files.push_back(logs.file());
      f.write(std::string("mcu_event_log_2007_") + month + ".txt", files.back());
    }
    const std::string expected = reference_search_logs(files, settings);
    for (std::size_t at = 0; at < expected.size(); at = expected.find('\n', at) + 1) {
      ++results;
      context_lines += expected.compare(at, 2, "  ") == 0;
    }
    RunResult r = f.run({"--context", std::to_string(settings.context)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t announcement_end = r.out.find('\n') + 1;
    const std::string got = r.out.substr(announcement_end);
    EXPECT_TRUE(got == as_written(expected)) << "context " << settings.context << "\n"
                                             << first_difference(got, as_written(expected));
  }
  std::printf("%zu result lines compared, %zu of them context\n", results, context_lines);
  // The logs must give matches and context at all, or the comparison proves
  // little.
  EXPECT_GT(results, static_cast<std::size_t>(runs) * 5);
  EXPECT_GT(context_lines, static_cast<std::size_t>(runs));
}

const char* const kUnicodeFolder = "/usr/share/unicode";

// Whether the reference can evaluate queries in both letter-case modes: it
// reads the Unicode data files once.
bool unicode_loaded() {
  static const bool loaded = reference_load_unicode(kUnicodeFolder) && reference_can_fold();
  return loaded;
}

// A lexicon file for lines: a byte-order mark, comments, blank lines and CR LF
// line ends here and there, which the lexicon passes over.
std::string lexicon_file(const std::vector<std::string>& lines, OddLogs& logs) {
  std::string file = logs.below(4) == 0 ? "\xef\xbb\xbf" : "";
  for (const std::string& line : lines) {
    if (logs.below(4) == 0) file += "# hit OR\n";
    if (logs.below(6) == 0) file += logs.below(2) ? " \t\r\n" : "\n";
    file += line + (logs.below(3) ? "\n" : "\r\n");
  }
  if (logs.below(2) == 0) file.pop_back();  // the last line without its LF
  return file;
}

TEST(Differential, ProgramMatchesThePlainReferenceOnQueries) {
  if (!unicode_loaded()) {
    GTEST_SKIP() << kUnicodeFolder << "/UnicodeData.txt or CaseFolding.txt is not installed (Debian's unicode-data)";
  }
  const int runs = windows_build() ? 40 : 150;
  std::size_t results = 0;
  for (int seed = 1; seed <= runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OddLogs logs(static_cast<unsigned>(seed), true);
    // The Windows build's command line is UTF-16: a query there is UTF-8.
    const ReferenceSettings settings = logs.query_settings(!windows_build());
    Fixture f;
    std::string ini = "[Config]\nstart_time=2007_01\nend_time=2007_03\n";
    if (!settings.search_id.empty()) ini += "search_id=" + settings.search_id + "\n";
    f.write_ini(ini);
    std::vector<std::string> args;
    if (settings.lexicon) {
      f.write("terms.txt", lexicon_file(*settings.lexicon, logs));
      args = {"--terms", (f.dir() / "terms.txt").string()};
    } else {
      args = {"--query", settings.query};
    }
    if (settings.ignore_case) args.push_back("--ignore-case");
    std::string expected;
    for (const char* month : {"01", "02", "03"}) {
      std::string bytes = logs.file();
      f.write(std::string("mcu_event_log_2007_") + month + ".txt", bytes);
      expected += reference_search(bytes, settings);
    }
    for (char c : expected) results += c == '\n';
    RunResult r = f.run(args);
    ASSERT_EQ(r.status, 0) << r.err << asked(settings);
    const std::size_t announcement_end = r.out.find('\n') + 1;
    const std::string got = r.out.substr(announcement_end);
    EXPECT_TRUE(got == as_written(expected)) << asked(settings) << "\n" << first_difference(got, as_written(expected));
  }
  std::printf("%zu result lines compared\n", results);
  // The queries must find records at all, or the comparison proves little.
  EXPECT_GT(results, static_cast<std::size_t>(runs) * 5);
}

// Three months of logs searched in-process through loop and path, each held
// against the reference; the result lines compared.
std::size_t each_month_against_the_reference(ScanLoop loop, ScanPath path, const ReferenceSettings& settings,
                                             OddLogs& logs, Fixture& f) {
  std::size_t results = 0;
  for (const char* month : {"01", "02", "03"}) {
    const std::string bytes = logs.file();
    const std::string name = std::string("mcu_event_log_2007_") + month + ".txt";
    f.write(name, bytes);
    const std::string expected = reference_search(bytes, settings);
    for (char c : expected) results += c == '\n';
    const std::string got = scan_in_process(loop, path, settings, f.dir() / name, f.dir() / "results.txt");
    EXPECT_TRUE(got == expected) << first_difference(got, expected);
  }
  return results;
}

class EachLoop : public testing::TestWithParam<std::tuple<ScanLoop, ScanPath>> {};

TEST_P(EachLoop, MatchesThePlainReference) {
  const auto [loop, path] = GetParam();
  if (record_finder(loop) == nullptr) GTEST_SKIP() << "this build or processor has no such loop";
  // In-process runs are cheap: more logs than the program gets.
  const int runs = windows_build() ? 100 : 500;
  std::size_t results = 0;
  Fixture f;
  for (int seed = 1; seed <= runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OddLogs logs(static_cast<unsigned>(seed));
    ReferenceSettings settings = logs.settings();
    for (auto& s : settings.search) {
      if (s.find_first_of("\r\n") != std::string::npos) s = "hit";  // as in the program's search.ini
    }
    for (const char* month : {"01", "02", "03"}) {
      const std::string bytes = logs.file();
      const std::string name = std::string("mcu_event_log_2007_") + month + ".txt";
      f.write(name, bytes);
      const std::string expected = reference_search(bytes, settings);
      for (char c : expected) results += c == '\n';
      const std::string got = scan_in_process(loop, path, settings, f.dir() / name, f.dir() / "results.txt");
      EXPECT_TRUE(got == expected) << "scan:\n" << got.substr(0, 2000) << "\nreference:\n" << expected.substr(0, 2000);
    }
  }
  std::printf("%zu result lines compared\n", results);
  EXPECT_GT(results, static_cast<std::size_t>(runs) * 5);
}

// The strings in any letter case: their case-blind needles in the chunk
// search and the prefilter, or their case forms where a string has none, must
// find what folding the message and the strings finds.
TEST_P(EachLoop, StringsInAnyCaseMatchThePlainReference) {
  const auto [loop, path] = GetParam();
  if (record_finder(loop) == nullptr) GTEST_SKIP() << "this build or processor has no such loop";
  if (!unicode_loaded()) {
    GTEST_SKIP() << kUnicodeFolder << "/CaseFolding.txt is not installed (Debian's unicode-data)";
  }
  const int runs = windows_build() ? 100 : 500;
  std::size_t results = 0;
  Fixture f;
  for (int seed = 1; seed <= runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OddLogs logs(static_cast<unsigned>(seed), true);
    ReferenceSettings settings = logs.settings();
    settings.ignore_case = true;
    for (auto& s : settings.search) {
      if (s.find_first_of("\r\n") != std::string::npos) s = "HiT";
    }
    SCOPED_TRACE(asked_strings(settings));
    results += each_month_against_the_reference(loop, path, settings, logs, f);
  }
  std::printf("%zu result lines compared\n", results);
  EXPECT_GT(results, static_cast<std::size_t>(runs) * 5);
}

// The record filters, whose field needle the chunk search looks for when no
// string gives needles.
TEST_P(EachLoop, FiltersMatchThePlainReference) {
  const auto [loop, path] = GetParam();
  if (record_finder(loop) == nullptr) GTEST_SKIP() << "this build or processor has no such loop";
  if (!unicode_loaded()) {
    GTEST_SKIP() << kUnicodeFolder << "/CaseFolding.txt is not installed (Debian's unicode-data)";
  }
  const int runs = windows_build() ? 100 : 500;
  std::size_t results = 0;
  Fixture f;
  for (int seed = 1; seed <= runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OddLogs logs(static_cast<unsigned>(seed), false, false, true);
    ReferenceSettings settings = logs.filter_settings();
    for (auto& s : settings.search) {
      if (s.find_first_of("\r\n") != std::string::npos) s = "hit";
    }
    SCOPED_TRACE(asked_strings(settings) + " from " + settings.from_id + " to " + settings.to_id + " conf " +
                 settings.conf_id + " room " + settings.room);
    results += each_month_against_the_reference(loop, path, settings, logs, f);
  }
  std::printf("%zu result lines compared\n", results);
  EXPECT_GT(results, static_cast<std::size_t>(runs) * 2);
}

TEST_P(EachLoop, QueriesMatchThePlainReference) {
  const auto [loop, path] = GetParam();
  if (record_finder(loop) == nullptr) GTEST_SKIP() << "this build or processor has no such loop";
  if (!unicode_loaded()) {
    GTEST_SKIP() << kUnicodeFolder << "/UnicodeData.txt or CaseFolding.txt is not installed (Debian's unicode-data)";
  }
  const int runs = windows_build() ? 60 : 300;
  std::size_t results = 0;
  Fixture f;
  for (int seed = 1; seed <= runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OddLogs logs(static_cast<unsigned>(seed), true);
    const ReferenceSettings settings = logs.query_settings(true);
    SCOPED_TRACE(asked(settings));
    // Both must take the query, or nothing is compared.
    if (!settings.query.empty()) {
      ASSERT_TRUE(reference_parse_query(settings.query).has_value());
      ASSERT_TRUE(
          std::holds_alternative<QueryExpression>(compile_query_expression(settings.query, settings.ignore_case)));
    }
    results += each_month_against_the_reference(loop, path, settings, logs, f);
  }
  std::printf("%zu result lines compared\n", results);
  EXPECT_GT(results, static_cast<std::size_t>(runs) * 5);
}

TEST_P(EachLoop, ContextMatchesThePlainReference) {
  const auto [loop, path] = GetParam();
  if (record_finder(loop) == nullptr) GTEST_SKIP() << "this build or processor has no such loop";
  const int runs = windows_build() ? 60 : 300;
  std::size_t results = 0;
  Fixture f;
  for (int seed = 1; seed <= runs; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    OddLogs logs(static_cast<unsigned>(seed), false, true);
    ReferenceSettings settings = logs.settings();
    for (auto& s : settings.search) {
      if (s.find_first_of("\r\n") != std::string::npos) s = "hit";  // as in the program's search.ini
    }
    settings.context = 1 + logs.below(4);
    for (const char* month : {"01", "02", "03"}) {
      const std::string bytes = logs.file();
      const std::string name = std::string("mcu_event_log_2007_") + month + ".txt";
      f.write(name, bytes);
      const std::string expected = reference_search(bytes, settings);
      for (char c : expected) results += c == '\n';
      const std::string got = scan_in_process(loop, path, settings, f.dir() / name, f.dir() / "results.txt");
      EXPECT_TRUE(got == expected) << "context " << settings.context << "\n" << first_difference(got, expected);
    }
  }
  std::printf("%zu result lines compared\n", results);
  EXPECT_GT(results, static_cast<std::size_t>(runs) * 5);
}

std::string loop_name(const testing::TestParamInfo<std::tuple<ScanLoop, ScanPath>>& info) {
  const char* path = std::get<1>(info.param) == ScanPath::search_first ? "_search_first" : "_every_line";
  switch (std::get<0>(info.param)) {
    case ScanLoop::plain: return std::string("plain") + path;
    case ScanLoop::sse2: return std::string("sse2") + path;
    case ScanLoop::avx2: return std::string("avx2") + path;
    case ScanLoop::fastest: break;
  }
  return std::string("fastest") + path;
}

INSTANTIATE_TEST_SUITE_P(Differential, EachLoop,
                         testing::Combine(testing::Values(ScanLoop::plain, ScanLoop::sse2, ScanLoop::avx2),
                                          testing::Values(ScanPath::search_first, ScanPath::every_line)),
                         loop_name);

}  // namespace
