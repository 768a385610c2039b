// What the search of one month log found: the value the walk hands on for
// each month of the range, and the manifest records as it is.
#pragma once

#include <cstdint>
#include <string>

// For a month stored compressed, name, bytes and sha256 are the archive's as
// it lies on disk, so that its digest checks the file a reviewer holds; the
// content_ fields are of the decompressed bytes searched.
struct LogResult {
  std::string name;           // the log's file name
  bool exists = false;        // false: there was no such file
  std::uint64_t bytes = 0;    // searched: read up to the size at the open; counted when hashing
  std::string sha256;         // of those bytes, hex; only when hashing
  std::uint64_t records = 0;  // record lines handed over by the finder
  std::uint64_t matches = 0;
  std::string cannot_read;          // why it could not be read (whole); empty when it was
  bool compressed = false;          // the month was read from its .txt.gz
  std::uint64_t content_bytes = 0;  // compressed: the decompressed bytes searched; counted when hashing
  std::string content_sha256{};     // compressed: of those bytes, hex; only when hashing
  std::string dir{};                // the log's folder as given, when more than one is searched
};
