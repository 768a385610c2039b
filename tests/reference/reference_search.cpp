#include "reference/reference_search.h"

#include <map>
#include <utility>

#include "reference/reference_query.h"

namespace {

int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string reference_decode(const std::string& coded) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : coded) {
    int v = base64_value(static_cast<unsigned char>(c));
    if (v < 0) break;
    bits = (bits << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

namespace {

bool alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool has_whole_id(const std::string& line, const std::string& id) {
  const std::string filter = " id," + id;
  const bool whole = alnum(filter.back());
  for (std::size_t at = line.find(filter); at != std::string::npos; at = line.find(filter, at + 1)) {
    const std::size_t after = at + filter.size();
    if (!whole || after == line.size() || !alnum(line[after])) return true;
  }
  return false;
}

// An invalid query matches nothing.
bool query_matches(const std::string& query, const std::string& message, bool ignore_case) {
  const std::optional<ReferenceQuery> tree = reference_parse_query(query);
  return tree && reference_query_matches(*tree, message, ignore_case);
}

bool matches(const std::string& message, const ReferenceSettings& s) {
  if (s.lexicon) {
    for (const std::string& line : *s.lexicon) {
      if (query_matches(line, message, s.ignore_case)) return true;
    }
    return false;
  }
  if (!s.query.empty()) return query_matches(s.query, message, s.ignore_case);
  int tested = 0;
  const std::string text = s.ignore_case ? reference_fold(message) : message;
  for (const auto& wanted : s.search) {
    if (wanted.empty()) break;
    ++tested;
    const bool found = text.find(s.ignore_case ? reference_fold(wanted) : wanted) != std::string::npos;
    if (found && !s.all_mode) return true;
    if (!found && s.all_mode) return false;
  }
  return tested == 0 || s.all_mode;
}

bool field_is(const std::string& ids, const std::string& label, const std::string& wanted) {
  if (wanted.empty()) return true;
  const std::size_t at = ids.find(label);
  if (at == std::string::npos) return false;
  const std::size_t start = at + label.size();
  const std::size_t comma = ids.find(',', start);
  return ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start) == wanted;
}

bool fields_pass(const std::string& head, const ReferenceSettings& s) {
  const std::size_t open = head.find('[');
  const std::string ids = head.substr(0, open);
  if (!field_is(ids, "from id,", s.from_id) || !field_is(ids, "to id,", s.to_id) ||
      !field_is(ids, "conf id,", s.conf_id)) {
    return false;
  }
  if (s.room.empty()) return true;
  if (open == std::string::npos) return false;
  const std::string room = head.substr(open + 1);
  return s.ignore_case ? reference_fold(room).find(reference_fold(s.room)) != std::string::npos
                       : room.find(s.room) != std::string::npos;
}

// A record line as the reference reads it.
struct ReferenceRecord {
  std::string printed;  // head and decoded message, without the line end
  bool match = false;
  bool has_conf = false;
  std::string conf;
};

// The conf id: after the first "conf id," that stands before the conference
// name (the first "[" before the marker), up to the next comma.
bool conf_of(const std::string& line, std::size_t marker, std::string& conf) {
  const std::string before = line.substr(0, marker);
  const std::string ids = before.substr(0, before.find('['));
  const std::size_t at = ids.find("conf id,");
  if (at == std::string::npos) return false;
  const std::size_t start = at + 8;
  const std::size_t comma = ids.find(',', start);
  conf = ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
  return true;
}

// The records of one file, in order. Without context only the matches count.
void read_records(const std::string& file, const ReferenceSettings& settings, std::vector<ReferenceRecord>& records) {
  std::string text = file.substr(0, file.find('\x1a'));
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t lf = text.find('\n', begin);
    std::string line = text.substr(begin, lf == std::string::npos ? std::string::npos : lf - begin);
    begin = lf == std::string::npos ? text.size() : lf + 1;
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(0, line.find('\0'));

    if (line.size() < 35 || line.compare(20, 15, "im_log,from id,") != 0) continue;
    const std::size_t marker = line.find("],msg=");
    if (marker == std::string::npos) continue;
    ReferenceRecord r;
    // With context a record the id or the record filters rule out is still a
    // neighbour.
    const bool id_ok = (settings.search_id.empty() || has_whole_id(line, settings.search_id)) &&
                       fields_pass(line.substr(0, marker), settings);
    if (!id_ok && settings.context == 0) continue;
    std::string message = reference_decode(line.substr(marker + 6));
    message = message.substr(0, message.find('\0'));
    r.match = id_ok && matches(message, settings);
    if (!r.match && settings.context == 0) continue;
    r.printed = line.substr(0, marker + 6) + message;
    r.has_conf = conf_of(line, marker, r.conf);
    records.push_back(std::move(r));
  }
}

}  // namespace

std::string reference_search(const std::string& file, const ReferenceSettings& settings) {
  return reference_search_logs({file}, settings);
}

// With context, a match prints the records of its conference right before
// it, up to N, back to the last one printed; a record that is no match is
// printed when one of its conference's N records before it is a match. A
// context line has two blanks in front.
std::string reference_search_logs(const std::vector<std::string>& files, const ReferenceSettings& settings) {
  std::vector<ReferenceRecord> records;
  for (const std::string& file : files) read_records(file, settings, records);
  const std::size_t n = settings.context;
  std::map<std::string, std::vector<std::size_t>> conferences;  // the records of each, in order
  std::vector<bool> printed(records.size(), false);
  std::string out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ReferenceRecord& r = records[i];
    if (!r.has_conf) {
      if (r.match) out += r.printed + "\n";
      continue;
    }
    std::vector<std::size_t>& talk = conferences[r.conf];
    const std::size_t k = talk.size();
    talk.push_back(i);
    if (r.match) {
      std::size_t first = k;
      while (first > 0 && k - first < n && !printed[talk[first - 1]]) --first;
      for (std::size_t j = first; j < k; ++j) {
        out += "  " + records[talk[j]].printed + "\n";
        printed[talk[j]] = true;
      }
      out += r.printed + "\n";
      printed[i] = true;
      continue;
    }
    for (std::size_t back = 1; back <= n && back <= k; ++back) {
      if (records[talk[k - back]].match) {
        out += "  " + r.printed + "\n";
        printed[i] = true;
        break;
      }
    }
  }
  return out;
}
