/*
 * Builds log-line text for the tests. base64 encodes message bodies, record and printed give the
 * stored and shown forms of one fixed record layout, ini and announced give settings text and the
 * matching first output line, and id_of_line finds a line's byte offset in a log and asks
 * RecordIds for its id.
 */
#include "support/records.h"

#include "output/record_identity.h"

std::string base64(const std::string& bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Each full group of three bytes becomes four characters of six bits each; for example "Man"
  // gives "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  // One leftover byte gives two characters and "=="; two leftover bytes give three characters and
  // "=".
  if (i + 1 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

namespace {
std::string head(const std::string& from_id, const std::string& prefix) {
  return prefix + "im_log,from id," + from_id + ",to id,2001,[Weekly sync],msg=";
}
}  // namespace

std::string record(const std::string& message, const std::string& from_id, const std::string& prefix) {
  return head(from_id, prefix) + base64(message);
}

std::string printed(const std::string& message, const std::string& from_id, const std::string& prefix) {
  return head(from_id, prefix) + message + "\n";
}

std::string ini(const std::string& start, const std::string& end, const std::string& more) {
  return "[Config]\nstart_time=" + start + "\nend_time=" + end + "\n" + more;
}

std::string announced(const std::string& start, const std::string& end, const std::string& rest) {
  return "Search instant message between " + start + " and " + end + rest + "\n";
}

std::string id_of_line(const std::string& log, const std::string& file_name, const std::string& line) {
  // at moves to just past each "\n". After the last line find returns npos and npos + 1 wraps to
  // 0, so the check at the end of the body stops the loop first.
  for (std::size_t at = 0; at < log.size(); at = log.find('\n', at) + 1) {
    if (log.compare(at, line.size(), line) == 0) {
      // The match must end at a line end, so a longer line that starts with line is skipped; a CR
      // also counts, which lets CRLF logs match.
      const char after = at + line.size() < log.size() ? log[at + line.size()] : '\n';
      if (after == '\r' || after == '\n') return RecordIds().id(file_name, at, line);
    }
    if (log.find('\n', at) == std::string::npos) break;
  }
  return "";
}
