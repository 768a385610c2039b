// The results as one HTML page (--format html), written as the search finds
// them: the page's head and heading before the first month, each record when
// it is found, and what needs the whole search (the timeline, the count) at
// the end, so that its memory does not grow with the results. The page needs
// nothing else: its style is in it, and it holds no script.
//
// The page: a heading with the search's announcement; the records of each
// month in a section of their own (id "mYYYY_MM"), the records that follow one
// another in one conference (the same conf id and room) in a conversation
// under the room's name and conf id; each record with its time as a link to
// itself (its anchor is "r" and record_identity.h's record_id, so a line
// written twice in one log, byte for byte, gives two records of one anchor,
// the first of which a link reaches) in a <time>
// whose datetime has the logs' offset from UTC, its from id and to id, the
// terms it hits (with a lexicon) and its message, where the query hits it in
// <mark>, its line ends kept. A record of context is set apart from the
// matches ("record context"). Then the timeline: a bar for each month of the
// range, as high as its matches against the busiest month's, linking to the
// month's section, "no log" for a month without one; it is written last but
// shown below the heading. Printed, the page drops the timeline and the
// links' colours, keeps the marks in bold, and keeps a record on one page.
//
// Every text from the log is escaped (escape.h's append_html_text), so that
// no message can add markup to the page.
#pragma once

#include <memory>
#include <string>

#include "output/result_writer.h"
#include "search/sink/found_record.h"

struct HtmlPage {
  std::string announcement;  // the heading: the search's announcement
  std::string utc_offset;    // "+HH:MM", for the times' datetime
  bool show_terms = false;   // each match shows the terms it hits
};

// The page's writer. Its lines end in LF: its stream must not turn LF into
// CR LF (platform_binary_stream).
std::unique_ptr<ResultWriter> make_html_writer(const TextStream& stream, const HtmlPage& page);
