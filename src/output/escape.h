// Text made safe for the data formats. Both give valid UTF-8: each byte that
// is not part of a valid UTF-8 sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

// A JSON string, quotes included: '"', '\' and the control characters below
// 0x20 escaped.
void append_json_string(std::string& out, std::string_view text);

// text as a terminal is shown it: each control byte (below 0x20 but tab, and
// 0x7F) in a visible form, \n, \r, \e or \xhh, so that nothing in a log or a
// setting can move the cursor or send the terminal a command.
void append_shown(std::string& out, std::string_view text);

// A CSV field (RFC 4180): quoted, with its quotes doubled, when it holds a
// comma, a quote, CR or LF; as it is otherwise. Line ends inside it stay.
void append_csv_field(std::string& out, std::string_view text);

// Text for an HTML page, in an element or a quoted attribute value: &, <, >,
// " and ' as character references; each byte that is not part of a valid
// UTF-8 sequence as U+FFFD; CR LF as LF (a page's lines end in LF); every
// other control byte (below 0x20 but tab and LF, and 0x7F) in the visible
// form of append_shown, as a page may not hold them.
void append_html_text(std::string& out, std::string_view text);
