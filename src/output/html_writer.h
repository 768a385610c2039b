// The results as one HTML page (--format html), written as the search finds
// them, so that its memory does not grow with the results: the page's head
// and header before the first month, each record when it is found, and what
// needs the whole search at the end. The page needs nothing else: its style
// is in it, it holds no script, and its only links are to its own anchors.
//
// The page, in order:
//  - a header (id "top"): the search's announcement, every setting of the
//    run, the time of the run and the tool's version; links to the first hit
//    ("#h1") and to the parts at the end;
//  - the records of each month in a section of their own (id "mYYYY_MM"); the
//    records that follow one another in one conference (the same conf id and
//    room) in a conversation headed by the room and the conf id; each record
//    on its row: whether it is a hit or context, in words (not only in
//    colour), its time (a <time> whose datetime has the offset from UTC when
//    one is given), "from id → to id", the terms it hits (with a lexicon) and
//    its message, where the query hits it in <mark>, its line ends kept. A
//    row's anchor is "r" and its RecordIds id. The n-th hit's label has the
//    anchor "hn" and links to hit n-1 (the first: to "#top") and hit n+1 (the
//    last: to the end of the page, which carries the anchor "h" + one more
//    than the hits);
//  - at the end: the timeline, an inline SVG bar for each day with matches
//    between the first and the last such day (the bar links to the day's
//    first hit); with a lexicon the hit report (hit_report.h's rows); with a
//    manifest each log's name, size and SHA-256; then the counts.
// Printed (A4 or Letter), a record is never cut between two pages.
//
// Every text from the log or the settings is escaped (escape.h's
// append_html_text), so that no message can add markup, script or a link.
#pragma once

#include <memory>

#include "output/result_writer.h"

// The page's writer. Its lines end in LF: its stream must not turn LF into
// CR LF (platform_binary_stream). It reads extras' announcement, utc_offset,
// settings, run_time, version, and at the end tally and logs.
std::unique_ptr<ResultWriter> make_html_writer(const TextStream& stream, const ResultExtras& extras, bool show_terms);
