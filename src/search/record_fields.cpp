#include "search/record_fields.h"

#include <cstddef>
#include <cstring>

namespace {

const std::string_view kMarker = "],msg=";
const std::size_t kTimeLength = 19;

RecordField id_field(std::string_view head, std::string_view label) {
  const std::size_t at = head.find(label);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + label.size();
  const std::size_t comma = head.find(',', start);
  return {true, head.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)};
}

// The text before the conference name: the ids stand there, and the name may
// hold any text.
std::string_view ids_of(std::string_view before_marker) { return before_marker.substr(0, before_marker.find('[')); }

}  // namespace

// The rule of id_field(ids_of(...), "conf id,") in one pass, as it runs for
// every record: the label holds no "[", so the first one before the first "["
// is the first one in the ids, and its value stops at a comma or at that "[".
RecordField read_conf_id(std::string_view head) {
  static const char kLabel[] = "conf id,";
  constexpr std::size_t kLabelLength = sizeof kLabel - 1;
  const char* p = head.data();
  const char* const end = p + head.size() - kMarker.size();
  for (; end - p >= static_cast<std::ptrdiff_t>(kLabelLength); ++p) {
    if (*p == '[') return {};
    if (*p != kLabel[0] || std::memcmp(p, kLabel, kLabelLength) != 0) continue;
    const char* const start = p + kLabelLength;
    const char* stop = start;
    while (stop != end && *stop != ',' && *stop != '[') ++stop;
    return {true, {start, static_cast<std::size_t>(stop - start)}};
  }
  return {};
}

RecordFields read_record_fields(std::string_view head) {
  RecordFields f;
  if (head.size() >= kTimeLength) f.time = {true, head.substr(0, kTimeLength)};
  // The marker's "]" closes the conference name, so a name may hold "]".
  const std::string_view before_marker = head.substr(0, head.size() - kMarker.size());
  const std::size_t open = before_marker.find('[');
  const std::string_view ids = ids_of(before_marker);
  f.from_id = id_field(ids, "from id,");
  f.to_id = id_field(ids, "to id,");
  f.conf_id = id_field(ids, "conf id,");
  if (open != std::string_view::npos) f.room = {true, before_marker.substr(open + 1)};
  return f;
}
