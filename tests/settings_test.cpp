#include "settings/settings.h"

#include <gtest/gtest.h>

namespace {

struct MonthCase {
  const char* text;
  bool ok;
  int year, month;
};

// The rows pin the accepted month grammar. Blanks before the year or the month are skipped. The
// year is exactly four digits and at least 1999. The month takes one or two digits, so "2007_123"
// reads as 12 and leaves "3". Text after the month is ignored. A sign, a separator other than "_",
// or a month outside 1 to 12 is refused.
const MonthCase kMonths[] = {
    {"2007_07", true, 2007, 7},   {"2007_7", true, 2007, 7},
    {" 2007_07", true, 2007, 7},  {"\t\n2007_07", true, 2007, 7},
    {"2007_123", true, 2007, 12}, {"2007_07junk", true, 2007, 7},
    {"2007_ 7", true, 2007, 7},   {"1999_01", true, 1999, 1},
    {"9999_12", true, 9999, 12},  {"2007-07", false, 0, 0},
    {"200707", false, 0, 0},      {"07_07", false, 0, 0},
    {"20071_07", false, 0, 0},    {"", false, 0, 0},
    {"1998_12", false, 0, 0},     {"2007_13", false, 0, 0},
    {"2007_0", false, 0, 0},      {"2007 _07", false, 0, 0},
    {"+2007_07", false, 0, 0},    {"2007_-1", false, 0, 0},
    {"abcd_07", false, 0, 0},
};

TEST(MonthText, ParsesLikeFormattedInput) {
  for (const auto& c : kMonths) {
    SCOPED_TRACE(c.text);
    // The -1 sentinels let the rejected branch show that parse_month wrote nothing when it
    // returned false.
    Month m{-1, -1};
    EXPECT_EQ(parse_month(c.text, m), c.ok);
    if (c.ok) {
      EXPECT_EQ(m.year, c.year);
      EXPECT_EQ(m.month, c.month);
    } else {
      EXPECT_EQ(m.year, -1) << "a rejected text must leave the month alone";
    }
  }
}

// Fills search_strings from slot 0 in order and leaves later slots as SearchSettings starts them.
// The range is fixed at 2006_11 to 2007_02, so every expected line below begins the same way.
// Callers pass no more slots than search_strings holds, because k has no bound here.
SearchSettings make_settings(const char* mode, std::initializer_list<const char*> slots, const char* search_id) {
  SearchSettings s;
  s.all_mode = is_all_mode(mode);
  std::size_t k = 0;
  for (const char* text : slots) s.search_strings[k++] = text;
  s.start = {2006, 11};
  s.end = {2007, 2};
  s.search_id = search_id;
  return s;
}

struct AnnounceCase {
  const char* what;
  SearchSettings settings;
  const char* expected;
};

TEST(Announcement, ListsEveryNonEmptySlotWithTheModeWord) {
  // The shape each row expects is the range, then " for id N" when search_id is non-empty, then
  // ",target: " and each non-empty slot in quotes, joined by " and " in all-mode or " or "
  // otherwise. Empty slots are skipped wherever they fall. The "slot 1 empty" row shows that with
  // an id and an empty first slot the line goes on as " or 'b'" with no target word. The "100%s"
  // row shows the text is copied, not used as a format.
  const AnnounceCase cases[] = {
      {"id only", make_settings("and", {}, "42"), "Search instant message between 2006_11 and 2007_02 for id 42\n"},
      {"one string", make_settings("and", {"alpha"}, ""),
       "Search instant message between 2006_11 and 2007_02,target: 'alpha'\n"},
      {"all-mode with a gap", make_settings("and", {"alpha", "", "gamma", "", "", "", "", "", "iota"}, ""),
       "Search instant message between 2006_11 and 2007_02,target: 'alpha' and 'gamma' and 'iota'\n"},
      {"AND is all-mode", make_settings("AND", {"a", "b"}, ""),
       "Search instant message between 2006_11 and 2007_02,target: 'a' and 'b'\n"},
      {"any-mode with a gap and an id", make_settings("or", {"alpha", "", "gamma"}, "7"),
       "Search instant message between 2006_11 and 2007_02 for id 7,target: 'alpha' or 'gamma'\n"},
      {"empty mode is any-mode", make_settings("", {"a", "b"}, ""),
       "Search instant message between 2006_11 and 2007_02,target: 'a' or 'b'\n"},
      {"slot 1 empty, later slots still listed", make_settings("any", {"", "b"}, "9"),
       "Search instant message between 2006_11 and 2007_02 for id 9 or 'b'\n"},
      {"percent signs are text", make_settings("and", {"100%s"}, ""),
       "Search instant message between 2006_11 and 2007_02,target: '100%s'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(format_announcement(c.settings), c.expected);
  }
}

TEST(MatchingMode, IsAllOnlyForAndInAnyCase) {
  // Only the exact word "and", in any letter case, means all-mode; a trailing blank, a prefix, a
  // doubling or the empty string all give any-mode.
  const std::pair<const char*, bool> cases[] = {
      {"and", true}, {"AND", true},  {"And", true},   {"aNd", true}, {"", false},
      {"or", false}, {"any", false}, {"and ", false}, {"an", false}, {"andand", false},
  };
  for (const auto& [mode, all] : cases) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(is_all_mode(mode), all);
  }
}

// Accepted offsets come back as +HH:MM. Z or z and -00:00 become +00:00, and +0900 and +09 are
// widened. The range is -12:00 to +14:00 with minutes under 60, and a sign is required. Empty text
// is accepted and gives an empty offset.
TEST(UtcOffset, ReadsTheFormsOfIso8601) {
  const struct {
    const char* text;
    bool ok;
    const char* offset;
  } cases[] = {
      {"", true, ""},
      {"Z", true, "+00:00"},
      {"z", true, "+00:00"},
      {"+09:00", true, "+09:00"},
      {"+0900", true, "+09:00"},
      {"+09", true, "+09:00"},
      {"-03:30", true, "-03:30"},
      {"-00:00", true, "+00:00"},
      {"+14:00", true, "+14:00"},
      {"-12:00", true, "-12:00"},
      {"+14:01", false, ""},
      {"-12:30", false, ""},
      {"+05:60", false, ""},
      {"09:00", false, ""},
      {"+9", false, ""},
      {"+09:0", false, ""},
      {"+09:00 ", false, ""},
      {"UTC", false, ""},
      {"+09-00", false, ""},
      {"++09", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // "unset" is only compared on success, so a failing parse may leave it as it is.
    std::string offset = "unset";
    EXPECT_EQ(parse_utc_offset(c.text, offset), c.ok);
    if (c.ok) {
      EXPECT_EQ(offset, c.offset);
    }
  }
}

TEST(ColorMode, AutoAlwaysNeverInAnyCase) {
  const struct {
    const char* text;
    bool ok;
    ColorMode mode;
  } cases[] = {
      {"", true, ColorMode::automatic},  {"auto", true, ColorMode::automatic}, {"ALWAYS", true, ColorMode::always},
      {"never", true, ColorMode::never}, {"yes", false, ColorMode::automatic}, {"always ", false, ColorMode::automatic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ColorMode mode = ColorMode::automatic;
    EXPECT_EQ(parse_color_mode(c.text, mode), c.ok);
    if (c.ok) {
      EXPECT_EQ(mode, c.mode);
    }
  }
  EXPECT_STREQ(color_mode_name(ColorMode::always), "always");
}

}  // namespace
