// The forms the records found are written in: text (the line up to its
// message, then the message), csv, jsonl, or a count per month.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/log_result.h"
#include "search/sink/found_record.h"
#include "search/term_tally.h"
#include "settings/settings.h"

// How a text line reaches its reader.
struct TextStream {
  std::FILE* file;
  // file is a terminal: the control bytes of a result line or csv field
  // (below 0x20 but tab, and 0x7F) are shown as \n, \r, \e or \xhh rather
  // than sent. (jsonl escapes them anyway.)
  bool show_controls = false;
  // file is standard output and that is a console: lines that are valid UTF-8
  // go through the console's wide-character call.
  bool console = false;
};

// Writes one line and its newline to stream, its control bytes shown when
// stream.show_controls.
void write_text_line(const TextStream& stream, std::string_view line);

// The same for a line whose control bytes are already as they are to be
// written (shown where they must be, and colour sequences of our own).
void write_line_as_is(const TextStream& stream, std::string_view line);

// What some forms need besides the stream.
struct ResultExtras {
  // html: the page's heading, the search's announcement without its newline.
  std::string announcement;
  // jsonl and html: the logs' offset from UTC ("+HH:MM"), for jsonl's
  // "@timestamp" and html's <time datetime>; empty when not given.
  std::string utc_offset;
  // text: the lines are coloured with ANSI SGR sequences (--color): the time
  // stamp and the ids quiet, where the query hits the message bold red, a
  // context record dim; each coloured line ends with one reset. In colour the
  // control bytes are always shown (a pipe to "less -R" obeys them too).
  bool color = false;
  // csv and jsonl: each record's folder ("dir"), as more than one is searched.
  bool show_dir = false;
  // html's header: every setting of the run by name with its text (as the
  // manifest shows them), when the run started (ISO 8601, UTC) and the
  // tool's version line.
  std::vector<std::pair<std::string, std::string>> settings;
  std::string run_time;
  std::string version;
  // html's end: with a lexicon, the tally of the terms' hits; with a
  // manifest, each log searched. Read when the search is done; nullptr: none.
  const TermTally* tally = nullptr;
  const std::vector<LogResult>* logs = nullptr;
};

// The ANSI sequences of the coloured text: each colour and what ends it
// within a line, and the reset at the end of the line.
constexpr char kColorQuiet[] = "\x1b[32m";
constexpr char kColorQuietOff[] = "\x1b[39m";
constexpr char kColorHit[] = "\x1b[1;31m";
constexpr char kColorHitOff[] = "\x1b[22;39m";
constexpr char kColorContext[] = "\x1b[2m";
constexpr char kColorOff[] = "\x1b[0m";

// The writer for format. csv and jsonl end their lines themselves: their
// stream must not turn LF into CR LF (platform_binary_stream). With
// mark_matches (context was asked for), csv has a last column "match" (yes or
// no) and jsonl a key "match" (true or false); text always shows a context
// record as its line with two blanks in front. With show_terms (a lexicon was
// given), csv has a last column "terms" and jsonl a last key "terms": the
// numbers of the terms each match hits (FoundRecord::terms), separated by ";"
// in csv, a JSON array in jsonl (and html); none for a context record. With
// extras.show_dir (more than one folder is searched), csv has a last column
// "dir" and jsonl a key "dir" before "file": the record's folder as given
// (FoundRecord::dir). jsonl gives each record also "@timestamp"
// (record_identity.h's iso_timestamp with extras.utc_offset; left out without
// an offset and for a time stamp that is no real time) and "id" (RecordIds),
// after "file". html is the page of html_writer.h, which like csv and jsonl
// ends its lines itself.
std::unique_ptr<ResultWriter> make_result_writer(OutputFormat format, const TextStream& stream,
                                                 bool mark_matches = false, bool show_terms = false,
                                                 const ResultExtras& extras = ResultExtras());
