#include "output/result_writer.h"

#include <cinttypes>
#include <string>

#include "output/console_line.h"
#include "output/escape.h"
#include "output/html_writer.h"
#include "output/record_identity.h"
#include "platform/platform.h"
#include "settings/time_stamp.h"
#include "text/text_span.h"

namespace {

const char kCsvHeader[] = "time,from_id,to_id,conf_id,room,message";
const char kCsvMatchColumn[] = ",match";
const char kCsvMatch[] = ",yes";
const char kCsvContext[] = ",no";
const char kJsonMatch[] = ",\"match\":true";
const char kJsonContext[] = ",\"match\":false";
// What sets a context line apart from a match in text.
const char kContextIndent[] = "  ";
const char kCsvTermsColumn[] = ",terms";
const char kCsvDirColumn[] = ",dir";
const char kJsonDir[] = ",\"dir\":";
const char kJsonTerms[] = ",\"terms\":[";
const char kCsvLineEnd[] = "\r\n";
const char kCountLine[] = "%04d_%02d %" PRIu64 "\n";
const char kCountTotal[] = "total %" PRIu64 "\n";

// The numbers, each after the first behind separator; none for no list.
void append_numbers(std::string& out, const std::vector<std::size_t>* numbers, char separator) {
  if (numbers == nullptr) return;
  for (std::size_t k = 0; k < numbers->size(); ++k) {
    if (k != 0) out += separator;
    out += std::to_string((*numbers)[k]);
  }
}

class TextWriter final : public ResultWriter {
 public:
  TextWriter(const TextStream& stream, bool color) : stream_(stream), color_(color) {}

  // Colour needs where the ids are; plain text needs no field.
  bool needs_fields() const override { return color_; }
  bool shows_marks() const override { return color_; }
  bool failed() const override { return std::ferror(stream_.file) != 0; }

  void record(const FoundRecord& r) override {
    if (color_) {
      colored(r);
      return;
    }
    if (!stream_.show_controls && !stream_.console) {
      if (!r.match) std::fputs(kContextIndent, stream_.file);
      std::fwrite(r.head.data(), 1, r.head.size(), stream_.file);
      std::fwrite(r.message.data(), 1, r.message.size(), stream_.file);
      std::putc('\n', stream_.file);
      return;
    }
    line_.clear();
    if (!r.match) line_ += kContextIndent;
    line_.append(r.head).append(r.message);
    write_text_line(stream_, line_);
  }

 private:
  // The text as it is written: its control bytes shown on a terminal, and
  // always in colour, so that no text of the log sends its own sequences.
  void append_text(std::string_view text) {
    if (stream_.show_controls || color_) {
      append_shown(line_, text);
    } else {
      line_.append(text.data(), text.size());
    }
  }

  // text in colour, then back to the line's own.
  void append_colored(std::string_view text, const char* on, const char* off) {
    line_ += on;
    append_text(text);
    line_ += off;
  }

  // The line with its colours: a match's time stamp and ids quiet and its
  // hits bold red, a context record dim throughout; one reset at the end of
  // every line, so that a line cut short leaves the terminal as it was.
  void colored(const FoundRecord& r) {
    line_.clear();
    if (!r.match) {
      line_ += kContextIndent;
      line_ += kColorContext;
      append_text(r.head);
      append_text(r.message);
      line_ += kColorOff;
      write_line_as_is(stream_, line_);
      return;
    }
    const std::size_t stamp = r.head.size() < kTimeStampLength ? r.head.size() : kTimeStampLength;
    append_colored(r.head.substr(0, stamp), kColorQuiet, kColorQuietOff);
    std::size_t at = stamp;
    for (const RecordField* id : {&r.fields.from_id, &r.fields.to_id}) {
      if (!id->present || id->text.empty() || id->text.data() < r.head.data() + at ||
          id->text.data() + id->text.size() > r.head.data() + r.head.size()) {
        continue;
      }
      const std::size_t begin = static_cast<std::size_t>(id->text.data() - r.head.data());
      append_text(r.head.substr(at, begin - at));
      append_colored(id->text, kColorQuiet, kColorQuietOff);
      at = begin + id->text.size();
    }
    append_text(r.head.substr(at));
    for_each_marked_piece(
        r.message, r.marks, [&](std::string_view plain) { append_text(plain); },
        [&](std::string_view hit) { append_colored(hit, kColorHit, kColorHitOff); });
    line_ += kColorOff;
    write_line_as_is(stream_, line_);
  }

  TextStream stream_;
  bool color_;
  std::string line_;
};

// The fields every data row has, in order.
struct Row {
  const char* name;
  const RecordField& field;
};

class CsvWriter final : public ResultWriter {
 public:
  CsvWriter(const TextStream& stream, bool mark_matches, bool show_terms, bool show_dir)
      : stream_(stream),
        show_controls_(stream.show_controls),
        mark_matches_(mark_matches),
        show_terms_(show_terms),
        show_dir_(show_dir) {}

  bool shows_terms() const override { return show_terms_; }

  bool failed() const override { return std::ferror(stream_.file) != 0; }

  void start() override {
    line_ = kCsvHeader;
    if (mark_matches_) line_ += kCsvMatchColumn;
    if (show_terms_) line_ += kCsvTermsColumn;
    if (show_dir_) line_ += kCsvDirColumn;
    end_line();
  }

  void record(const FoundRecord& r) override {
    line_.clear();
    for (const RecordField* field :
         {&r.fields.time, &r.fields.from_id, &r.fields.to_id, &r.fields.conf_id, &r.fields.room}) {
      append_field(field->text);
      line_ += ',';
    }
    append_field(r.message);
    if (mark_matches_) line_ += r.match ? kCsvMatch : kCsvContext;
    if (show_terms_) {
      line_ += ',';
      append_numbers(line_, r.terms, ';');
    }
    if (show_dir_) {
      line_ += ',';
      append_field(r.dir);
    }
    end_line();
  }

 private:
  // A console is given each row as a line of characters (a terminal shows
  // a field's line ends as \n, so a row is one line there); anything else
  // its bytes with CR LF.
  void end_line() {
    if (stream_.console) {
      write_text_line(stream_, line_);
      return;
    }
    line_ += kCsvLineEnd;
    std::fwrite(line_.data(), 1, line_.size(), stream_.file);
  }

  // On a terminal the fields' control bytes are shown, as in text.
  void append_field(std::string_view text) {
    if (!show_controls_) {
      append_csv_field(line_, text);
      return;
    }
    shown_.clear();
    append_shown(shown_, text);
    append_csv_field(line_, shown_);
  }

  TextStream stream_;
  bool show_controls_;
  bool mark_matches_;
  bool show_terms_;
  bool show_dir_;
  std::string line_;
  std::string shown_;
};

class JsonLinesWriter final : public ResultWriter {
 public:
  JsonLinesWriter(const TextStream& stream, bool mark_matches, bool show_terms, bool show_dir,
                  const std::string& utc_offset)
      : stream_(stream),
        mark_matches_(mark_matches),
        show_terms_(show_terms),
        show_dir_(show_dir),
        utc_offset_(utc_offset) {}

  bool shows_terms() const override { return show_terms_; }

  bool failed() const override { return std::ferror(stream_.file) != 0; }

  void record(const FoundRecord& r) override {
    line_.clear();
    const Row fields[] = {{"{\"time\":", r.fields.time},
                          {",\"from_id\":", r.fields.from_id},
                          {",\"to_id\":", r.fields.to_id},
                          {",\"conf_id\":", r.fields.conf_id},
                          {",\"room\":", r.fields.room}};
    for (const Row& row : fields) {
      line_ += row.name;
      if (row.field.present) {
        append_json_string(line_, row.field.text);
      } else {
        line_ += "null";
      }
    }
    line_ += ",\"message\":";
    append_json_string(line_, r.message);
    line_ += ",\"message_base64\":";
    append_json_string(line_, r.coded);
    if (show_dir_) {
      line_ += kJsonDir;
      append_json_string(line_, r.dir);
    }
    line_ += ",\"file\":";
    append_json_string(line_, r.file_name);
    // Without the logs' offset from UTC, or for a time stamp that is no real
    // time, there is no time an engine could take as it is: none is given.
    const std::string stamp = utc_offset_.empty() ? std::string() : iso_timestamp(r.fields.time.text, utc_offset_);
    if (!stamp.empty()) {
      line_ += ",\"@timestamp\":";
      append_json_string(line_, stamp);
    }
    line_ += ",\"id\":";
    append_json_string(line_, ids_.id(r.file_name, r.offset, r.line));
    if (mark_matches_) line_ += r.match ? kJsonMatch : kJsonContext;
    if (show_terms_) {
      line_ += kJsonTerms;
      append_numbers(line_, r.terms, ',');
      line_ += ']';
    }
    line_ += '}';
    // A console is given the line as characters (JSON text is UTF-8).
    if (stream_.console) {
      write_text_line(stream_, line_);
      return;
    }
    line_ += '\n';
    std::fwrite(line_.data(), 1, line_.size(), stream_.file);
  }

 private:
  TextStream stream_;
  bool mark_matches_;
  bool show_terms_;
  bool show_dir_;
  std::string utc_offset_;
  RecordIds ids_;
  std::string line_;
};

class CountWriter final : public ResultWriter {
 public:
  explicit CountWriter(std::FILE* out) : out_(out) {}

  bool failed() const override { return std::ferror(out_) != 0; }

  void record(const FoundRecord&) override {}

  void month_done(const Month& month, bool exists, std::uint64_t matches) override {
    total_ += matches;
    if (exists) std::fprintf(out_, kCountLine, month.year, month.month, matches);
  }

  void finish() override { std::fprintf(out_, kCountTotal, total_); }

 private:
  std::FILE* out_;
  std::uint64_t total_ = 0;
};

}  // namespace

void write_text_line(const TextStream& stream, std::string_view text) {
  if (!stream.show_controls) {
    write_line_as_is(stream, text);
    return;
  }
  std::string shown;
  append_shown(shown, text);
  write_line_as_is(stream, shown);
}

void write_line_as_is(const TextStream& stream, std::string_view line) {
  if (stream.console && console_write_for(line) == ConsoleWrite::wide) {
    // Bytes still in the stream's buffer go first.
    std::fflush(stream.file);
    if (platform_console_write_line(stream.file, line.data(), line.size())) return;
  }
  std::fwrite(line.data(), 1, line.size(), stream.file);
  std::putc('\n', stream.file);
}

std::unique_ptr<ResultWriter> make_result_writer(OutputFormat format, const TextStream& stream, bool mark_matches,
                                                 bool show_terms, const ResultExtras& extras) {
  switch (format) {
    case OutputFormat::csv: return std::make_unique<CsvWriter>(stream, mark_matches, show_terms, extras.show_dir);
    case OutputFormat::jsonl:
      return std::make_unique<JsonLinesWriter>(stream, mark_matches, show_terms, extras.show_dir, extras.utc_offset);
    case OutputFormat::count: return std::make_unique<CountWriter>(stream.file);
    case OutputFormat::html: return make_html_writer(stream, extras, show_terms);
    case OutputFormat::text: break;
  }
  return std::make_unique<TextWriter>(stream, extras.color);
}
