// The record filters: time stamps and bounds, the fields of a record line, and
// the matcher that applies them.
#include <gtest/gtest.h>

#include <string>

#include "search/query.h"
#include "search/record_fields.h"
#include "search/record_matcher.h"
#include "settings/time_stamp.h"

namespace {

// Each case gives a stamp text, whether read_time_stamp accepts it, and the key it must yield. The
// key packs the fields as the digits YYYYMMDDhhmmss, so "2007-01-08 09:02:13" gives
// 20070108090213. The cases expect '-' or '/' after year and month, even mixed, and text after the
// nineteen characters ignored. They expect Gregorian leap years (2000 yes, 1900 no), each field
// kept in its range, and both a 'T' and an unpadded hour refused.
TEST(TimeStamp, ReadsOnlyRealTimes) {
  const struct {
    const char* text;
    bool ok;
    TimeKey key;
  } cases[] = {
      {"2007-01-08 09:02:13", true, 20070108090213},
      {"2007/01/08 09:02:13", true, 20070108090213},
      {"2007-01/08 23:59:59 and more", true, 20070108235959},
      {"2008-02-29 00:00:00", true, 20080229000000},
      {"2000-02-29 00:00:00", true, 20000229000000},
      {"1900-02-29 00:00:00", false, 0},
      {"2007-02-29 00:00:00", false, 0},
      {"2007-04-31 00:00:00", false, 0},
      {"2007-13-01 00:00:00", false, 0},
      {"2007-00-01 00:00:00", false, 0},
      {"2007-01-00 00:00:00", false, 0},
      {"2007-01-08 24:00:00", false, 0},
      {"2007-01-08 23:60:00", false, 0},
      {"2007-01-08 23:59:60", false, 0},
      {"2007-01-08T09:02:13", false, 0},
      {"2007-01-08 09:02:1", false, 0},
      {"2007.01.08 09:02:13", false, 0},
      {"2007-01-08 9:02:13 ", false, 0},
      {"+007-01-08 09:02:13", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The key starts at -1 so that a reader which reports success without writing it shows up as a
    // wrong key.
    TimeKey key = -1;
    const std::string text = c.text;
    // The reader takes a pointer and a length, so the text is held in a std::string to hand over
    // its exact size.
    EXPECT_EQ(read_time_stamp(text.data(), text.size(), key), c.ok);
    if (c.ok) {
      EXPECT_EQ(key, c.key);
    }
  }
}

// A bound may give a day, a minute or a second, and parse_time_bound widens it to the first and
// last key inside it: "2007-01-08" spans 20070108000000 to 20070108235959, "09:02" spans seconds
// 00 to 59. The whole text must be the bound, so blanks at either end, fractions of seconds, an
// hour alone and unpadded fields are refused.
TEST(TimeBound, TakesInItsWholePrecision) {
  const struct {
    const char* text;
    bool ok;
    TimeKey first, last;
  } cases[] = {
      {"2007-01-08", true, 20070108000000, 20070108235959},
      {"2007/01/08", true, 20070108000000, 20070108235959},
      {"2007-01-08 09:02", true, 20070108090200, 20070108090259},
      {"2007-01-08 09:02:13", true, 20070108090213, 20070108090213},
      {"2007-1-8", false, 0, 0},
      {"2007-01-08 09", false, 0, 0},
      {" 2007-01-08", false, 0, 0},
      {"2007-01-08 ", false, 0, 0},
      {"2007-01-08 09:02:13.5", false, 0, 0},
      {"2007-02-30", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both outputs start at -1 and must still be -1 after a refused bound, so a failed parse
    // leaves them as they were.
    TimeKey first = -1, last = -1;
    EXPECT_EQ(parse_time_bound(c.text, first, last), c.ok);
    EXPECT_EQ(first, c.ok ? c.first : -1);
    EXPECT_EQ(last, c.ok ? c.last : -1);
  }
  // The year and the month are read back out of the packed digits: 2007 and 1.
  EXPECT_EQ(key_year(20070108090213), 2007);
  EXPECT_EQ(key_month(20070108090213), 1);
}

// An absent field prints as "null" and a present one in angle brackets, so an empty but present
// field ("<>") stays apart from a missing one.
std::string shown(const RecordField& f) { return f.present ? "<" + std::string(f.text) + ">" : "null"; }

// The cases expect the room to run from '[' to the "]" before ",msg=", keeping inner brackets and
// text such as "to id,9" that only looks like a field. A "]" with no '[' gives no room. A conf id
// ends at ',', '[' or ']', and one with no comma after "conf id" is absent. "conf id," inside a
// room is not read, and it is still found when it comes before "from id" or inside "xconf id".
TEST(RecordFields, ReadsEachFieldOrNone) {
  const struct {
    const char* head;
    const char* time;
    const char* from;
    const char* to;
    const char* conf;
    const char* room;
  } cases[] = {
      {"2007-01-08 09:02:13 im_log,from id,1042,to id,2001,conf id,7,[Weekly sync],msg=", "<2007-01-08 09:02:13>",
       "<1042>", "<2001>", "<7>", "<Weekly sync>"},
      {"2007-01-08 09:02:13 im_log,from id,5,to id,6,],msg=", "<2007-01-08 09:02:13>", "<5>", "<6>", "null", "null"},
      {"2007-01-08 09:02:13 im_log,from id,,to id,2001,[],msg=", "<2007-01-08 09:02:13>", "<>", "<2001>", "null", "<>"},
      {"2007-01-08 09:02:13 im_log,from id,1,[a [b] to id,9,c],msg=", "<2007-01-08 09:02:13>", "<1>", "null", "null",
       "<a [b] to id,9,c>"},
      {"2007-01-08 09:02:13 im_log,conf id,7,from id,8,[x],msg=", "<2007-01-08 09:02:13>", "<8>", "null", "<7>", "<x>"},
      {"2007-01-08 09:02:13 im_log,from id,1042],msg=", "<2007-01-08 09:02:13>", "<1042>", "null", "null", "null"},
      {"2007-01-08 09:02:13 im_log,from id,1,conf id,12[x],msg=", "<2007-01-08 09:02:13>", "<1>", "null", "<12>",
       "<x>"},
      {"2007-01-08 09:02:13 im_log,from id,1,[conf id,3],msg=", "<2007-01-08 09:02:13>", "<1>", "null", "null",
       "<conf id,3>"},
      {"2007-01-08 09:02:13 im_log,from id,1,conf id,,[r],msg=", "<2007-01-08 09:02:13>", "<1>", "null", "<>", "<r>"},
      {"2007-01-08 09:02:13 im_log,from id,1,conf id,5],msg=", "<2007-01-08 09:02:13>", "<1>", "null", "<5>", "null"},
      {"2007-01-08 09:02:13 im_log,from id,1,xconf id,7,conf id,8,[r],msg=", "<2007-01-08 09:02:13>", "<1>", "null",
       "<7>", "<r>"},
      {"2007-01-08 09:02:13 im_log,from id,1,conf id],msg=", "<2007-01-08 09:02:13>", "<1>", "null", "null", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    const RecordFields f = read_record_fields(c.head);
    EXPECT_EQ(shown(f.time), c.time);
    EXPECT_EQ(shown(f.from_id), c.from);
    EXPECT_EQ(shown(f.to_id), c.to);
    EXPECT_EQ(shown(f.conf_id), c.conf);
    EXPECT_EQ(shown(f.room), c.room);
    // The conf id read alone, as --context reads every record's.
    EXPECT_EQ(shown(read_conf_id(c.head)), c.conf);
  }
}

// With ignore_case the strings and the room compare by simple case folding: é and É, the Kelvin
// sign and K, and σ and ς match. ß is not expanded to "ss". A byte that is not valid UTF-8 matches
// only that same byte, never a folded one.
TEST(RecordMatcher, FoldsStringsAndRoomOnlyWhenAsked) {
  const struct {
    const char* what;
    const char* search;
    const char* room;
    bool ignore_case;
    const char* message;
    bool matches;
  } cases[] = {
      {"case counts by default", "Caf\xC3\xA9", "", false, "CAF\xC3\x89", false},
      {"\xC3\xA9 and \xC3\x89", "Caf\xC3\xA9", "", true, "un CAF\xC3\x89", true},
      {"Kelvin sign", "kelvin", "", true,
       "\xE2\x84\xAA"
       "ELVIN",
       true},
      {"final sigma", "\xCF\x83", "", true, "\xCF\x82", true},
      {"no full folding: \xC3\x9F is not ss",
       "stra\xC3\x9F"
       "e",
       "", true, "STRASSE", false},
      {"invalid bytes only as themselves", "caf\xE9", "", true, "CAF\xE9", true},
      {"invalid bytes do not fold", "caf\xE9", "", true, "CAF\xC9", false},
      {"room in any case", "", "weekly", true, "x", true},
      {"room case counts by default", "", "weekly", false, "x", false},
  };
  // All cases share one record whose room is "Weekly sync", so the room "weekly" matches only in
  // any case, and as part of the room's name.
  const RecordFields fields = read_record_fields("2007-01-08 09:02:13 im_log,from id,1,[Weekly sync],msg=");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SearchSettings s;
    s.search_strings[0] = c.search;
    s.room = c.room;
    s.ignore_case = c.ignore_case;
    const RecordMatcher m(s);
    // A case matches only when the record's fields and the compiled query both pass. An empty
    // search string leaves the query with no terms, so only the room decides.
    EXPECT_EQ(m.fields_match(fields) && compile_query(s)->matches(c.message), c.matches);
  }
}

// Setting since and until from one parse of the same day makes the bounds that day's first and
// last second, both taken in. A stamp whose hour is 25 is no time and is left out though its date
// lies inside, while a stamp written with '/' passes.
TEST(RecordMatcher, TimeFiltersLeaveOutStampsThatAreNoTimes) {
  SearchSettings s;
  s.since = "2007-01-08";
  s.until = "2007-01-08";
  ASSERT_TRUE(parse_time_bound(s.since, s.since_key, s.until_key));
  const RecordMatcher m(s);
  const struct {
    const char* head;
    bool passes;
  } cases[] = {
      {"2007-01-08 00:00:00 im_log,],msg=", true},  {"2007-01-08 23:59:59 im_log,],msg=", true},
      {"2007-01-07 23:59:59 im_log,],msg=", false}, {"2007-01-09 00:00:00 im_log,],msg=", false},
      {"2007-01-08 25:00:00 im_log,],msg=", false}, {"2007/01/08 12:00:00 im_log,],msg=", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(m.fields_match(read_record_fields(c.head)), c.passes);
  }
}

}  // namespace
