// What names a record outside the log: an id that stays the same for the same
// record in every run and on every system, and its time stamp in ISO 8601 with
// the logs' offset from UTC. jsonl gives both ("id", "@timestamp"); an html
// page makes the id its anchor and the time its <time> element's datetime.
#pragma once

#include <string>
#include <string_view>

// 16 lower-case hex digits: the 64-bit FNV-1a hash of the month log's name, a
// LF, the record's line up to its message (head, with the marker) and the
// message's base64 text as found. Two records differ in id unless their lines
// and logs are the same, so a record loaded twice is known as one.
std::string record_id(std::string_view file_name, std::string_view head, std::string_view coded);

// "YYYY-MM-DDTHH:MM:SS" and utc_offset ("+HH:MM", settings.h's
// parse_utc_offset) for a record's time stamp (its first 19 characters, "/"
// standing for "-" as time_stamp.h reads them); empty when they are not a
// real time.
std::string iso_timestamp(std::string_view time, const std::string& utc_offset);
