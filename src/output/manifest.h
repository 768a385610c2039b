// The manifest: a JSON record of one search, for auditors, naming what was
// searched with each month log's SHA-256 and what was found.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "search/log_result.h"
#include "search/term_tally.h"

struct Manifest {
  std::string tool;                                           // the version line, without its newline
  std::string started, finished;                              // UTC, ISO 8601, e.g. 2026-12-10T14:53:07Z
  std::vector<std::pair<std::string, std::string>> settings;  // name and value, in order
  std::vector<LogResult> logs;                                // each month of the range, as the search found it
  const TermTally* terms = nullptr;                           // what each term hit, when a query or lexicon was given
  int exit_status = 0;
};

// m as one JSON object, laid out as Python's json.dumps(indent=2) lays it out
// (each member and element on a line of its own, two spaces deeper than its
// brackets; an empty object or array as {} or []), and a newline. Members in
// this order: tool, started, finished, settings (an object of the settings'
// names in order, each value a string), files (an array of an object for each
// log that exists: dir (its folder as given, when more than one was
// searched), name, size (its bytes), sha256, for a month stored
// compressed content_size, content_sha256 (of its decompressed bytes) and
// compressed (true), then records, matches, status: "ok" or why it could not
// be read), missing (an array of the names of the logs that do not, each
// joined to its folder when more than one was searched), terms (when given:
// the hit report's rows, hit_report.h, each an object of term, records,
// unique, first, last), matches (the sum of the logs'), exit_status. Numbers as decimal integers; all text as JSON
// strings through append_json_string, so valid UTF-8 with U+FFFD for each byte that is not. Setting names are written
// as given: unique names are the caller's.
std::string render_manifest(const Manifest& m);

// when as UTC in ISO 8601 to the second with a Z, e.g. 2026-12-10T14:53:07Z;
// empty when the system cannot split the time (see platform_utc_time).
std::string iso8601_utc(std::int64_t when);

// The time now, as iso8601_utc gives it.
std::string utc_now_iso8601();
