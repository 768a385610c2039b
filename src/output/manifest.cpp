/*
 * Renders a Manifest as indented JSON text and formats times as ISO 8601 in UTC. Block tracks one
 * open object or array: its constructor writes the opening bracket, element or member starts each
 * entry on a new line indented by depth, and end writes the closing bracket. Nested Blocks share
 * one output string, so the parent's member or element must come before the child is made, and the
 * child must be ended before the parent writes anything more. render_manifest walks the logs
 * twice, once for the files that exist and once for the missing ones.
 */
#include "output/manifest.h"

#include <cstdio>
#include <string_view>

#include "output/escape.h"
#include "output/hit_report.h"
#include "platform/platform.h"

namespace {

// The status of a log that was read whole.
const char kReadWhole[] = "ok";

// One JSON object or array being written, with its elements each on a line of
// its own, two spaces deeper than its brackets.
class Block {
 public:
  // depth is the nesting level of the brackets; the entries sit two spaces deeper, so at depth 1
  // each entry is indented by four spaces and the closing bracket by two.
  Block(std::string& out, int depth, char open, char close) : out_(out), depth_(depth), close_(close) { out_ += open; }

  // Starts the next element of an array.
  void element() {
    // The first entry follows its bracket with only a line break, while each later one first ends
    // the entry before it with a comma.
    out_ += empty_ ? "\n" : ",\n";
    empty_ = false;
    out_.append(static_cast<std::size_t>(depth_ + 1) * 2, ' ');
  }

  // Starts the next member of an object: its name and the colon.
  void member(std::string_view name) {
    element();
    append_json_string(out_, name);
    out_ += ": ";
  }

  void end() {
    // A block that got no entries closes right after its opening bracket, giving {} or [].
    if (!empty_) {
      out_ += '\n';
      out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }
    out_ += close_;
  }

 private:
  std::string& out_;
  int depth_;
  char close_;
  bool empty_ = true;
};

void string_member(Block& block, std::string& out, std::string_view name, std::string_view value) {
  block.member(name);
  append_json_string(out, value);
}

void number_member(Block& block, std::string& out, std::string_view name, std::uint64_t value) {
  block.member(name);
  out += std::to_string(value);
}

}  // namespace

std::string render_manifest(const Manifest& m) {
  std::string out;
  Block top(out, 0, '{', '}');
  string_member(top, out, "tool", m.tool);
  string_member(top, out, "started", m.started);
  string_member(top, out, "finished", m.finished);

  top.member("settings");
  Block settings(out, 1, '{', '}');
  for (const auto& [name, value] : m.settings) string_member(settings, out, name, value);
  settings.end();

  top.member("files");
  Block files(out, 1, '[', ']');
  // The matches are added up before the exists check, so a log that does not exist still counts
  // towards the top-level total.
  std::uint64_t matches = 0;
  for (const LogResult& log : m.logs) {
    matches += log.matches;
    if (!log.exists) continue;
    files.element();
    Block file(out, 2, '{', '}');
    if (!log.dir.empty()) string_member(file, out, "dir", log.dir);
    string_member(file, out, "name", log.name);
    number_member(file, out, "size", log.bytes);
    string_member(file, out, "sha256", log.sha256);
    if (log.compressed) {
      number_member(file, out, "content_size", log.content_bytes);
      string_member(file, out, "content_sha256", log.content_sha256);
      file.member("compressed");
      out += "true";
    }
    number_member(file, out, "records", log.records);
    number_member(file, out, "matches", log.matches);
    // An empty cannot_read means the log was read whole.
    string_member(file, out, "status", log.cannot_read.empty() ? kReadWhole : log.cannot_read);
    file.end();
  }
  files.end();

  top.member("missing");
  Block missing(out, 1, '[', ']');
  for (const LogResult& log : m.logs) {
    if (log.exists) continue;
    missing.element();
    // When a dir is given the missing log is named by its joined path, otherwise by its bare name.
    append_json_string(out, log.dir.empty() ? log.name : platform_join_path(log.dir, log.name));
  }
  missing.end();

  if (m.terms != nullptr) {
    top.member("terms");
    Block terms(out, 1, '[', ']');
    for_each_hit_row(*m.terms, [&](std::string_view term, const TermCount& c) {
      terms.element();
      Block row(out, 2, '{', '}');
      string_member(row, out, "term", term);
      number_member(row, out, "records", c.records);
      number_member(row, out, "unique", c.unique);
      string_member(row, out, "first", c.first);
      string_member(row, out, "last", c.last);
      row.end();
    });
    terms.end();
  }

  number_member(top, out, "matches", matches);
  top.member("exit_status");
  // exit_status is written unquoted as a decimal, with a minus sign when it is negative.
  out += std::to_string(m.exit_status);
  top.end();
  out += '\n';
  return out;
}

std::string iso8601_utc(std::int64_t when) {
  std::tm fields{};
  // When the time cannot be split into fields, the result is an empty string rather than partial
  // text.
  if (!platform_utc_time(when, fields)) return "";
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so the stored values 126 and 11 print as 2026-12.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
  return text;
}

std::string utc_now_iso8601() { return iso8601_utc(platform_utc_now()); }
