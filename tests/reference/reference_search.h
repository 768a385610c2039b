// The search done the plainest way, as a yardstick for the real scan: whole
// file in memory, one line at a time, std::string throughout.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct ReferenceSettings {
  std::vector<std::string> search;  // slots 1..9; "" for an empty slot
  bool all_mode = true;
  std::string search_id;  // "" for none
  // What to find said in the query language (reference_query.h), in place of
  // the strings: one query, or a lexicon's queries, one a line (its blank and
  // comment lines already dropped), a message matching when any line does.
  // Each must be valid. Matching them needs reference_load_unicode, and
  // reference_can_fold when ignore_case.
  std::string query;  // "" for none
  std::optional<std::vector<std::string>> lexicon;
  // The record filters: an id field equal to the text after its label ("from
  // id,", "to id,", "conf id,") in the head before the first "[", up to the
  // next comma; the room somewhere in the text between that "[" and the
  // marker, folded when ignore_case. "" for none.
  std::string from_id, to_id, conf_id, room;
  bool ignore_case = false;  // for the strings (needs reference_can_fold), the query or the lexicon
  // --context: with each match, up to this many records of its conference
  // (conf id) before and after it, each record once; 0 for none.
  std::size_t context = 0;
};

// The leading run of base64 characters of coded, decoded: six bits each, cut
// into bytes, the bits that do not fill a byte dropped.
std::string reference_decode(const std::string& coded);

// What the program prints for one month file's bytes (results only, without
// the announcement).
std::string reference_search(const std::string& file, const ReferenceSettings& settings);

// The same for the month files' bytes searched in order: the context of a
// match reaches into the months before it and after it. Conferences are never
// forgotten and no record is dropped for memory: the logs compared must be
// far smaller than the program's limits (context_window.h).
std::string reference_search_logs(const std::vector<std::string>& files, const ReferenceSettings& settings);
