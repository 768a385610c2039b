/*
 * Builds record ids by hashing a log's name, a line's offset and the line itself with one reused
 * SHA-256, and turns a record's time stamp into RFC 3339 text.
 */
#include "output/record_identity.h"

#include <cstdint>

#include "settings/time_stamp.h"

namespace {

// The digits of an id: half the digest's.
constexpr std::size_t kIdDigits = 32;

}  // namespace

std::string RecordIds::id(std::string_view file_name, std::uint64_t offset, std::string_view line) {
  const std::string where = std::to_string(offset);
  hash_.update(file_name.data(), file_name.size());
  // The NUL between fields keeps the name "a1" with offset 2 apart from the name "a" with offset
  // 12.
  hash_.update("", 1);
  hash_.update(where.data(), where.size());
  hash_.update("", 1);
  hash_.update(line.data(), line.size());
  return hash_.hex_digest().substr(0, kIdDigits);
}

std::string iso_timestamp(std::string_view time, const std::string& utc_offset) {
  TimeKey key = 0;
  if (time.size() < kTimeStampLength || !read_time_stamp(time.data(), time.size(), key)) return std::string();
  std::string stamp(time.substr(0, kTimeStampLength));
  // Positions 4, 7 and 10 are overwritten, so a "/" read there comes out as "-" and "T".
  stamp[4] = '-';
  stamp[7] = '-';
  stamp[10] = 'T';
  return stamp + utc_offset;
}
