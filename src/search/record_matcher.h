// Decides whether a record's fields pass the record filters (ids, room,
// time), the room in any letter case when asked (Unicode simple case folding,
// text/case_fold.h). Its message is the compiled query's (query.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "search/record_fields.h"
#include "settings/settings.h"

// Bytes that the line of every record whose fields pass holds: the longest of
// "from id,N", "to id,N" and "conf id,N" for the ids asked for, and the room
// when case counts (its fields are the text right after those labels, and the
// room occurs in the conference name). Empty when there is no such filter,
// or none of 3 bytes or more.
std::string field_needle(const SearchSettings& settings);

class RecordMatcher {
 public:
  explicit RecordMatcher(const SearchSettings& settings);

  // Whether the record filters hold. With a time filter, a record whose time
  // stamp does not read as one fails.
  bool fields_match(const RecordFields& fields) const;

 private:
  const SearchSettings& settings_;
  std::string folded_room_;      // with ignore_case
  mutable std::string scratch_;  // a folded room
};
