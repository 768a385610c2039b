// What the scan hands on for each record it found, and the interface of
// whatever writes the records in some form (output/result_writer.h). The scan
// calls it and the output layer implements it, so it lies here, in the layer
// of its caller, which the output layer sees.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "search/query.h"
#include "search/record_fields.h"
#include "settings/settings.h"

struct FoundRecord {
  std::string_view head;     // the line's text up to and with the marker "],msg="
  std::string_view message;  // decoded, up to its first NUL
  // coded and fields are given only to a writer that needs them
  // (ResultWriter::needs_fields); empty otherwise.
  std::string_view coded;  // the message's base64 text as found, "=" padding included
  const RecordFields& fields;
  std::string_view file_name;  // the month log's name
  // False for a record printed as the context of a match.
  bool match = true;
  // To a writer that shows them (ResultWriter::shows_terms): the numbers of
  // the query's terms the record hits (query.h's TermLabel), none for a
  // context record. nullptr otherwise.
  const std::vector<std::size_t>* terms = nullptr;
  // The folder of the log, as given, when more than one is searched; empty
  // otherwise.
  std::string_view dir{};
  // To a writer that marks them (ResultWriter::shows_marks): where the query
  // hits the message (Query::hit_spans), none for a context record. nullptr
  // otherwise.
  const std::vector<MessageSpan>* marks = nullptr;
  // The whole line's text (without its line end) and where it starts in the
  // month log, in bytes: what tells two records apart whose lines are the
  // same bytes. Given only with coded (needs_fields).
  std::string_view line = {};
  std::uint64_t offset = 0;
};

class ResultWriter {
 public:
  virtual ~ResultWriter() = default;
  // Whether record() shows the terms a record hits.
  virtual bool shows_terms() const { return false; }
  // Whether record() marks where the query hits the message; the scan then
  // finds the spans, for the records it prints only.
  virtual bool shows_marks() const { return false; }
  // Whether record() reads the fields and the coded text; the text form does
  // not, and a search that prints many records is spared finding them.
  virtual bool needs_fields() const { return true; }
  // Before the first month: a header, in the forms that have one.
  virtual void start() {}
  virtual void record(const FoundRecord& record) = 0;
  // After each month of the range; exists is false for a month whose log is
  // not there.
  virtual void month_done(const Month& month, bool exists, std::uint64_t matches) {
    (void)month, (void)exists, (void)matches;
  }
  // After the last month.
  virtual void finish() {}
  // Whether the stream the writer writes to has failed: a write error, which
  // stops the search.
  virtual bool failed() const = 0;
};
