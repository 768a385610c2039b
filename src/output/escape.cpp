/*
 * Escapes text for JSON, CSV, HTML and a terminal. The JSON and HTML writers walk the text byte by
 * byte, copy each valid UTF-8 sequence through append_non_ascii and replace a stray high byte with
 * U+FFFD. The CSV writer leaves replacement to append_utf8_replacing on whole slices.
 * append_html_text hands its remaining control bytes to append_shown, which writes them in a
 * visible form.
 */
#include "output/escape.h"

#include <cstdio>

#include "text/utf8.h"

namespace {

const char kHex[] = "0123456789abcdef";

// How a terminal is shown a control byte.
const char kShownNewline[] = "\\n";
const char kShownReturn[] = "\\r";
const char kShownEscape[] = "\\e";
const char kShownByte[] = "\\x%02x";

// Copies the UTF-8 sequence that starts at p (a byte past ASCII) to out, or
// U+FFFD for a byte that starts none; returns where the next one starts.
const char* append_non_ascii(std::string& out, const char* p, const char* end) {
  const std::size_t length = utf8_sequence_length(p, end);
  // Length 0 means p starts no valid sequence. Only that one byte is replaced, so the bytes after
  // it can still start a sequence of their own.
  if (length == 0) {
    append_utf8_replacing(out, std::string_view(p, 1));
    return p + 1;
  }
  out.append(p, length);
  return p + length;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      p = append_non_ascii(out, p, end);
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++p;
  }
  out += '"';
}

void append_csv_field(std::string& out, std::string_view text) {
  // Without a comma, quote, CR or LF the field goes out unquoted, with only its invalid UTF-8
  // replaced.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    append_utf8_replacing(out, text);
    return;
  }
  out += '"';
  std::size_t from = 0;
  // Each slice ends with a quote, and one more quote follows it, doubling it: a"b becomes "a""b".
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"', from)) {
    append_utf8_replacing(out, text.substr(from, quote + 1 - from));
    out += '"';
    from = quote + 1;
  }
  append_utf8_replacing(out, text.substr(from));
  out += '"';
}

void append_html_text(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      p = append_non_ascii(out, p, end);
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\t':
      case '\n': out += static_cast<char>(c); break;
      default:
        // A CR just before an LF is dropped, so CR LF becomes LF; a lone CR falls through and is
        // shown as \r.
        if (c == '\r' && p + 1 != end && p[1] == '\n') break;
        if (c < 0x20 || c == 0x7F) {
          append_shown(out, std::string_view(p, 1));
        } else {
          out += static_cast<char>(c);
        }
    }
    ++p;
  }
}

void append_shown(std::string& out, std::string_view text) {
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Tab and every byte from 0x20 up except 0x7F pass unchanged, bytes past ASCII included, so
    // UTF-8 is copied as it is.
    if ((c >= 0x20 && c != 0x7F) || c == '\t') {
      out += ch;
      continue;
    }
    switch (c) {
      case '\n': out += kShownNewline; break;
      case '\r': out += kShownReturn; break;
      case 0x1B: out += kShownEscape; break;
      default: {
        char shown[8];
        // Eight bytes hold the backslash, the x, two hex digits and the terminator: 0x07 gives
        // \x07.
        std::snprintf(shown, sizeof shown, kShownByte, static_cast<unsigned>(c));
        out += shown;
      }
    }
  }
}
