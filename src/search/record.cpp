/*
 * Gives a record's coded text, and decodes its message once, on first request, into the record's
 * own buffer, cut at the first NUL.
 */
#include "search/record.h"

#include <cstring>

#include "search/decoder.h"
#include "search/line_reader.h"

std::string_view Record::coded_text() const {
  // The line's end is no alphabet character.
  const char* const end = text_ + length_;
  const char* p = coded_ + base64_run_length(coded_);
  while (p != end && *p == '=') ++p;
  return {coded_, static_cast<std::size_t>(p - coded_)};
}

std::string_view Record::message() {
  if (!decoded_) {
    const std::size_t coded_length = static_cast<std::size_t>(text_ + length_ - coded_);
    // Four base64 characters decode to at most three bytes, and the buffer gets four bytes beyond
    // that. For 10 coded characters: 10 / 4 * 3 + 4 = 10 bytes.
    if (buffer_.size() < coded_length / 4 * 3 + 4) grow_for_line(buffer_, coded_length / 4 * 3 + 4);
    int decoded = 0;
    decode_message(coded_, buffer_.data(), &decoded);
    const void* nul = std::memchr(buffer_.data(), '\0', static_cast<std::size_t>(decoded));
    message_length_ = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.data())
                          : static_cast<std::size_t>(decoded);
    decoded_ = true;
  }
  return {buffer_.data(), message_length_};
}
