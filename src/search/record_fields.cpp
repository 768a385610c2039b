#include "search/record_fields.h"

#include <cstddef>
#include <cstring>

#include "settings/time_stamp.h"

namespace {

const std::string_view kMarker = "],msg=";

RecordField id_field(std::string_view head, std::string_view label) {
  const std::size_t at = head.find(label);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + label.size();
  const std::size_t comma = head.find(',', start);
  return {true, head.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)};
}

}  // namespace

// read_record_fields' rule for the conf id, as it runs for every record:
// the label's first byte looked for with memchr, compared whole in place, and
// the value, a few digits, read a byte at a time.
RecordField read_conf_id(std::string_view head) {
  static const char kLabel[] = "conf id,";
  constexpr std::size_t kLabelLength = sizeof kLabel - 1;
  const char* p = head.data();
  const std::size_t before_marker = head.size() - kMarker.size();
  const void* open = std::memchr(p, '[', before_marker);
  const char* const end = open ? static_cast<const char*>(open) : p + before_marker;
  while (end - p >= static_cast<std::ptrdiff_t>(kLabelLength)) {
    p = static_cast<const char*>(std::memchr(p, kLabel[0], static_cast<std::size_t>(end - p) - (kLabelLength - 1)));
    if (p == nullptr) return {};
    if (std::memcmp(p, kLabel, kLabelLength) == 0) {
      const char* const start = p + kLabelLength;
      const char* stop = start;
      while (stop != end && *stop != ',') ++stop;
      return {true, {start, static_cast<std::size_t>(stop - start)}};
    }
    ++p;
  }
  return {};
}

RecordFields read_record_fields(std::string_view head) {
  RecordFields f;
  if (head.size() >= kTimeStampLength) f.time = {true, head.substr(0, kTimeStampLength)};
  // The marker's "]" closes the conference name, so a name may hold "]".
  const std::string_view before_marker = head.substr(0, head.size() - kMarker.size());
  const std::size_t open = before_marker.find('[');
  // The ids stand before the name, which may hold any text.
  const std::string_view ids = before_marker.substr(0, open);
  f.from_id = id_field(ids, "from id,");
  f.to_id = id_field(ids, "to id,");
  f.conf_id = id_field(ids, "conf id,");
  if (open != std::string_view::npos) f.room = {true, before_marker.substr(open + 1)};
  return f;
}
