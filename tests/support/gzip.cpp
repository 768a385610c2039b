/*
 * Compresses a string into one gzip member with zlib in a single deflate call.
 */
#include "support/gzip.h"

#include <zlib.h>

#include <stdexcept>

std::string gzip(const std::string& bytes, int level) {
  z_stream z{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound makes the buffer large enough for one Z_FINISH call to produce all output, and
  // total_out then trims it to size.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  // The stream is freed before the status check, so it is released on failure as well.
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}
