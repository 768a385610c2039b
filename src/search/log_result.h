// What the search of one month log found: the value the walk hands on for
// each month of the range, and the manifest records as it is.
#pragma once

#include <cstdint>
#include <string>

struct LogResult {
  std::string name;           // the log's file name
  bool exists = false;        // false: there was no such file
  std::uint64_t bytes = 0;    // searched: read up to the size at the open; counted when hashing
  std::string sha256;         // of those bytes, hex; only when hashing
  std::uint64_t records = 0;  // record lines handed over by the finder
  std::uint64_t matches = 0;
  std::string cannot_read;  // why it could not be read (whole); empty when it was
};
