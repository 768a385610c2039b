#include "output/record_identity.h"

#include <cstdint>

#include "settings/time_stamp.h"

namespace {

const std::uint64_t kFnvOffsetBasis = 14695981039346656037ULL;
const std::uint64_t kFnvPrime = 1099511628211ULL;
const char kHex[] = "0123456789abcdef";

std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

// The length of a time stamp: "YYYY-MM-DD HH:MM:SS".
constexpr std::size_t kStampLength = 19;

}  // namespace

std::string record_id(std::string_view file_name, std::string_view head, std::string_view coded) {
  std::uint64_t hash = fnv1a(kFnvOffsetBasis, file_name);
  hash = fnv1a(hash, "\n");
  hash = fnv1a(hash, head);
  hash = fnv1a(hash, coded);
  std::string id(16, '0');
  for (int k = 15; k >= 0; --k) {
    id[static_cast<std::size_t>(k)] = kHex[hash & 0xF];
    hash >>= 4;
  }
  return id;
}

std::string iso_timestamp(std::string_view time, const std::string& utc_offset) {
  TimeKey key = 0;
  if (time.size() < kStampLength || !read_time_stamp(time.data(), time.size(), key)) return std::string();
  std::string stamp(time.substr(0, kStampLength));
  stamp[4] = '-';
  stamp[7] = '-';
  stamp[10] = 'T';
  return stamp + utc_offset;
}
