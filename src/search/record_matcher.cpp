/*
 * Turns the id and room filters into one needle for the prefilter, and checks a record's parsed
 * fields against the settings. The constructor folds the room once; fields_match then compares
 * each id exactly, searches for the room as a substring, folding each record's room into scratch_
 * when case is ignored, and checks the time by its parsed key. The settings are held by reference.
 */
#include "search/record_matcher.h"

#include <utility>

#include "text/case_fold.h"

namespace {

bool field_equals(const RecordField& field, const std::string& wanted) {
  // An empty wanted value means there is no filter, so a record passes even when it lacks the
  // field.
  return wanted.empty() || (field.present && field.text == wanted);
}

}  // namespace

std::string field_needle(const SearchSettings& settings) {
  std::string longest;
  const std::pair<const char*, const std::string*> ids[] = {
      {"from id,", &settings.from_id}, {"to id,", &settings.to_id}, {"conf id,", &settings.conf_id}};
  for (const auto& [label, wanted] : ids) {
    // The check is strict, so the first longest wins a tie; for example, "conf id," plus "42" (10
    // bytes) replaces "to id,7" (7 bytes).
    if (!wanted->empty() && std::string(label).size() + wanted->size() > longest.size()) longest = label + *wanted;
  }
  // The room counts only when case matters, because a folded room need not appear as bytes in the
  // line.
  if (!settings.ignore_case && settings.room.size() > longest.size()) longest = settings.room;
  // For example, a room filter of "ab" alone gives an empty needle.
  return longest.size() >= 3 ? longest : std::string();
}

RecordMatcher::RecordMatcher(const SearchSettings& settings) : settings_(settings), folded_room_(settings.room) {
  if (settings.ignore_case) fold_case(settings.room, folded_room_);
}

bool RecordMatcher::fields_match(const RecordFields& fields) const {
  if (!field_equals(fields.from_id, settings_.from_id) || !field_equals(fields.to_id, settings_.to_id) ||
      !field_equals(fields.conf_id, settings_.conf_id)) {
    return false;
  }
  if (!settings_.room.empty()) {
    if (!fields.room.present) return false;
    std::string_view room = fields.room.text;
    if (settings_.ignore_case) {
      fold_case(room, scratch_);
      room = scratch_;
    }
    if (room.find(folded_room_) == std::string_view::npos) return false;
  }
  if (!settings_.since.empty() || !settings_.until.empty()) {
    TimeKey key = 0;
    // A time stamp that is missing or unreadable fails the record whenever either bound is set.
    if (!fields.time.present || !read_time_stamp(fields.time.text.data(), fields.time.text.size(), key)) {
      return false;
    }
    // Both bounds are inclusive.
    if (key < settings_.since_key || key > settings_.until_key) return false;
  }
  return true;
}
