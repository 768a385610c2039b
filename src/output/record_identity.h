// What names a record outside the log: an id that stays the same for the same
// record in every run and on every system, and its time stamp in RFC 3339.
// jsonl gives both ("id", "@timestamp"); an html page makes the time its
// <time> element's datetime.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sha256.h"

// Record ids, one hash reused for them all.
class RecordIds {
 public:
  // 32 lower-case hex digits: the first half of the SHA-256 of the month log's
  // file name, a NUL, the line's offset in the log in decimal, a NUL and the
  // line's bytes (without its line end). The same record of the same log has
  // the same id in every run; two records differ in id, even when their lines
  // are the same bytes, as they lie at different offsets. Throws what Sha256
  // throws.
  std::string id(std::string_view file_name, std::uint64_t offset, std::string_view line);

 private:
  Sha256 hash_;
};

// "YYYY-MM-DDTHH:MM:SS" and utc_offset ("+HH:MM", settings.h's
// parse_utc_offset; empty: no zone) for a record's time stamp (its first 19
// characters, "/" standing for "-" as time_stamp.h reads them); empty when
// they are not a real time.
std::string iso_timestamp(std::string_view time, const std::string& utc_offset);
