// A record line (record_finder.h) as the scan hands it to the filters, the
// query and the writer: its text, and what is read from it only when first
// asked for, and then once: its fields, its coded text and its decoded
// message.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "search/record_fields.h"

class Record {
 public:
  // text[0, length): the line's text, followed by a byte that is no base64
  // character; coded: right after its marker; file: the month log's name.
  // message: where the message is decoded, reused from record to record; it
  // must outlive the record's use.
  Record(const char* text, std::size_t length, const char* coded, std::string_view file, std::vector<char>& message)
      : text_(text), length_(length), coded_(coded), file_(file), buffer_(message) {}

  std::string_view line() const { return {text_, length_}; }
  // The line up to and with the marker "],msg=".
  std::string_view head() const { return {text_, static_cast<std::size_t>(coded_ - text_)}; }
  std::string_view file() const { return file_; }

  const RecordFields& fields() {
    if (!fields_read_) fields_ = read_record_fields(head());
    fields_read_ = true;
    return fields_;
  }
  // The conf id alone, read by itself when the other fields are not read yet.
  RecordField conf_id() const { return fields_read_ ? fields_.conf_id : read_conf_id(head()); }
  // The message's base64 text as it stands in the line, "=" padding included.
  std::string_view coded_text() const;
  // Decoded, up to its first NUL: matching and printing both stop there.
  std::string_view message();

 private:
  const char* text_;
  std::size_t length_;
  const char* coded_;
  std::string_view file_;
  std::vector<char>& buffer_;
  RecordFields fields_;
  bool fields_read_ = false;
  bool decoded_ = false;
  std::size_t message_length_ = 0;
};
