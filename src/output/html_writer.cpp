/*
 * Writes a search's results as one HTML page with an inline style. The caller gives start, then
 * record for each found record, month_done after each month and finish last. Records open a month
 * section and a conversation section when their log month or conf id and room change. Matches are
 * numbered as hits with previous and next links, and counted per day for an SVG timeline. finish
 * adds the timeline, the optional hit report and logs table, and a footer. Each call builds its
 * text in out_ and flushes it before returning.
 */
#include "output/html_writer.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "output/escape.h"
#include "output/hit_report.h"
#include "output/record_identity.h"
#include "text/text_span.h"

namespace {

// The page's style: on screen, and on paper (@media print).
const char kStyle[] = R"css(
:root{--ink:#1d2330;--muted:#5b6475;--line:#d8dde6;--accent:#1f5fbf;--hit:#ffe066;--paper:#fff;--soft:#f4f6f9}
*{box-sizing:border-box}
body{margin:0;background:var(--soft);color:var(--ink);
font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","Noto Sans CJK JP",sans-serif}
body>header{background:var(--ink);color:#fff;padding:14px 24px}
body>header h1{margin:0;font-size:19px;font-weight:600}
body>header a{color:#9cc3ff}
body>header p{margin:4px 0 0;color:#c9d1de;font-size:13px}
body>header p.search{font:13px/1.4 ui-monospace,Menlo,Consolas,monospace;overflow-wrap:anywhere}
body>header nav{margin-top:6px;font-size:13px;display:flex;gap:14px;flex-wrap:wrap}
dl.settings{display:flex;flex-wrap:wrap;gap:2px 14px;margin:6px 0 0;font-size:12px;color:#c9d1de}
dl.settings div{display:flex;gap:4px}
dl.settings dt{color:#8f9bb0}
dl.settings dd{margin:0;font-family:ui-monospace,Menlo,Consolas,monospace;overflow-wrap:anywhere}
main,body>section,body>footer{width:100%;max-width:1100px;padding:8px 24px}
section.month>h2{margin:22px 0 8px;font-size:17px;display:flex;gap:10px;align-items:baseline}
section.month>h2 a{color:inherit;text-decoration:none}
section.month>h2 .file{font:12px ui-monospace,Menlo,Consolas,monospace;color:var(--muted)}
section.conversation{background:var(--paper);border:1px solid var(--line);border-radius:6px;margin:10px 0;overflow:hidden}
section.conversation>h3{margin:0;padding:7px 14px;font-size:14px;font-weight:600;background:#e9eef6;border-bottom:1px solid var(--line)}
section.conversation>h3 .conf{font-weight:400;color:var(--muted);margin-left:8px}
.record{display:grid;grid-template-columns:8.5em 10.5em 9.5em minmax(0,1fr);gap:2px 14px;padding:6px 14px 6px 11px;
border-top:1px solid #eef0f4;border-left:3px solid transparent}
.record:first-of-type{border-top:0}
.record.match{border-left-color:var(--accent)}
.record.context{color:var(--muted);background:#fafbfc;font-style:italic}
.record:target,.record:has(.kind:target){background:#fff8d6}
.record .kind{font-size:12px;line-height:1.9;white-space:nowrap;font-style:normal}
.record .kind b{font-weight:600;color:var(--accent)}
.record .kind a{color:var(--muted);margin-left:4px}
.record.context .kind{color:var(--muted);border:1px dashed var(--line);border-radius:3px;padding:0 4px;align-self:start;justify-self:start}
.record .time{font:13px/1.6 ui-monospace,Menlo,Consolas,monospace;color:var(--accent);text-decoration:none;white-space:nowrap}
.record .who{font-size:13px;line-height:1.6;color:var(--muted);white-space:nowrap}
.record .terms{display:block;font-size:12px}
.record .message{margin:0;white-space:pre-wrap;overflow-wrap:anywhere}
mark{background:var(--hit);color:inherit;border-radius:2px;padding:0 1px}
p.none{color:var(--muted);font-style:italic}
body>section h2{font-size:16px;margin:22px 0 8px}
.timeline svg{display:block;max-width:100%;height:auto;background:var(--paper);border:1px solid var(--line);border-radius:6px}
.timeline rect.bar{fill:var(--accent)}
.timeline a:hover rect.bar{fill:#0d3f8a}
.timeline text{font:11px system-ui,sans-serif;fill:var(--muted)}
table{border-collapse:collapse;background:var(--paper);font-size:13px}
th,td{border:1px solid var(--line);padding:3px 8px;text-align:left}
td.n{text-align:right}
td.hash{font:12px ui-monospace,Menlo,Consolas,monospace}
body>footer{color:var(--muted);font-size:13px;border-top:1px solid var(--line);margin-top:16px}
@media (max-width:700px){.record{grid-template-columns:1fr}}
@media print{
@page{margin:15mm}
body{background:#fff;color:#000;font:10pt/1.35 Georgia,"Noto Serif",serif}
body>header{background:none;color:#000;padding:0 0 6pt;border-bottom:1.5pt solid #000}
body>header p,dl.settings,dl.settings dt{color:#000}
body>header nav,.record .kind a{display:none}
main,body>section,body>footer{max-width:none;padding:0}
a{color:inherit;text-decoration:none}
section.month>h2,body>section h2{break-after:avoid}
section.conversation{border:0;border-radius:0;margin:8pt 0;overflow:visible}
section.conversation>h3{background:none;border-bottom:.75pt solid #000;padding:2pt 0;break-after:avoid}
.record{break-inside:avoid;padding:2pt 0 2pt 6pt;border-top:.25pt solid #bbb;border-left:1.5pt solid transparent;
grid-template-columns:5em 13em 7.5em minmax(0,1fr);gap:0 8pt}
.record.match{border-left-color:#000}
.record.context{background:none;color:#444}
.record .time,.record .who,.record .kind b{color:#000;font-size:8.5pt}
mark{background:none;font-weight:bold;text-decoration:underline}
tr,svg{break-inside:avoid}
.timeline rect.bar{fill:#000}
body>footer{border-top:.75pt solid #000;color:#000}
}
)css";

// The page's head up to the open title element; start appends the escaped announcement and closes
// it.
const char kPageStart[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"logsift\">\n<title>logsift: ";
const char kNoMatch[] = "<p class=\"none\">No record matched.</p>\n";
// Shown when matches exist but none has a stamp with a date.
const char kNoDays[] = "<p class=\"none\">No match has a time stamp to show.</p>\n";
// kArrow separates the from and to fields of a record; kNoField is written for an absent field or
// an empty setting value.
const char kArrow[] = " \xE2\x86\x92 ";
const char kNoField[] = "\xE2\x80\x93";
// The timeline's drawing, in pixels: the tallest bar, the room under the bars
// for the days' labels and above them for the count, and the width a day
// takes between the least and the most.
const int kBarHeight = 80;
const int kLabelRoom = 18;
const int kTopRoom = 14;
const int kWidestDay = 24;
const int kNarrowestDay = 3;
// The width the days share: a day's step is kTimelineWidth / span, clamped between kNarrowestDay
// and kWidestDay.
const int kTimelineWidth = 1000;

// "YYYY_MM" of a month log's name, mcu_event_log_YYYY_MM.txt; the name itself
// for any other.
std::string_view month_of_log(std::string_view name) {
  constexpr std::string_view kPrefix = "mcu_event_log_";
  // The name must be the prefix plus 11 characters, as "YYYY_MM.txt"; the first 7 of those are
  // returned, and they are not checked for digits.
  if (name.size() == kPrefix.size() + 11 && name.substr(0, kPrefix.size()) == kPrefix) {
    return name.substr(kPrefix.size(), 7);
  }
  return name;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(int year, int month, int day) {
  // Months are shifted so that the year starts in March and the leap day falls last; January and
  // February count in the year before.
  year -= month <= 2;
  // era is the 400-year cycle of 146097 days, floored for negative years. Worked for 1970-01-01:
  // year 1969, era 4, year_of_era 369, day_of_year 306, day_of_era 135080, and 4 * 146097 + 135080
  // - 719468 = 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - static_cast<int>(era * 400);
  // Counted from March 1: March gives (153 * 0 + 2) / 5 = 0, and April gives (153 + 2) / 5 = 31.
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// The matches of a day and the number of its first hit.
struct DayBar {
  std::string date;  // "YYYY-MM-DD"
  std::uint64_t matches = 0;
  // The hit number of the day's first match, which the day's bar links to.
  std::uint64_t first_hit = 0;
};

// Keeps at most one open month section and one open conversation inside it. record opens them as
// needed, and close_month closes both, so the sections always nest.
class HtmlWriter final : public ResultWriter {
 public:
  HtmlWriter(const TextStream& stream, const ResultExtras& extras, bool show_terms)
      : stream_(stream), page_(extras), show_terms_(show_terms) {}

  bool shows_terms() const override { return show_terms_; }
  bool shows_marks() const override { return true; }
  // Failure reads only the stream's error flag, which is set by any earlier write that failed.
  bool failed() const override { return std::ferror(stream_.file) != 0; }

  void start() override {
    out_ = kPageStart;
    append_html_text(out_, page_.announcement);
    out_ += "</title>\n<style>";
    out_ += kStyle;
    out_ += "</style>\n</head>\n<body>\n<header id=\"top\">\n<h1>logsift results</h1>\n<p class=\"search\">";
    append_html_text(out_, page_.announcement);
    out_ += "</p>\n<p class=\"run\">Run ";
    // The run time is shown only when given; an empty version is shown as the program's name.
    if (!page_.run_time.empty()) {
      out_ += "at <time datetime=\"";
      append_html_text(out_, page_.run_time);
      out_ += "\">";
      append_html_text(out_, page_.run_time);
      out_ += "</time> ";
    }
    out_ += "by ";
    append_html_text(out_, page_.version.empty() ? std::string_view("logsift") : page_.version);
    out_ += "</p>\n";
    if (!page_.settings.empty()) {
      out_ += "<dl class=\"settings\" aria-label=\"settings\">\n";
      for (const auto& [name, value] : page_.settings) {
        out_ += "<div><dt>";
        append_html_text(out_, name);
        out_ += "</dt><dd>";
        if (value.empty()) {
          out_ += kNoField;
        } else {
          append_html_text(out_, value);
        }
        out_ += "</dd></div>\n";
      }
      out_ += "</dl>\n";
    }
    // #h1 always has a target: the first hit's span, or, with no match, the footer's paragraph,
    // which then has id h1.
    out_ += "<nav aria-label=\"parts of the page\"><a href=\"#h1\">first hit</a><a href=\"#timeline\">timeline</a>";
    if (page_.tally != nullptr) out_ += "<a href=\"#report\">hit report</a>";
    if (page_.logs != nullptr) out_ += "<a href=\"#logs\">logs searched</a>";
    out_ += "<a href=\"#counts\">counts</a></nav>\n</header>\n<main>\n";
    flush();
  }

  void record(const FoundRecord& r) override {
    const std::string_view month = month_of_log(r.file_name);
    // A new section starts whenever the record's month differs from the open one, so records of
    // one month that come apart get separate sections.
    if (!in_month_ || month != month_) open_month(month, r.file_name);
    std::string conversation;
    if (r.fields.conf_id.present) {
      // The key joins conf id and room with a 0x1F byte, so conf "a" with room "bc" differs from
      // conf "ab" with room "c". Without a conf id the key is empty, and such records share a
      // conversation.
      conversation.assign(r.fields.conf_id.text).append(1, '\x1f').append(r.fields.room.text);
    }
    // A new month has closed the conversation as well, so each month starts a fresh one, even for
    // the same key.
    if (!in_conversation_ || conversation != conversation_) open_conversation(r, conversation);
    ++shown_;
    // The id from ids_, by file, offset and line, is both the record's anchor and the target of
    // its time link.
    const std::string id = "r" + ids_.id(r.file_name, r.offset, r.line);
    const std::string stamp = iso_timestamp(r.fields.time.text, page_.utc_offset);
    out_ += r.match ? "<div class=\"record match\" id=\"" : "<div class=\"record context\" id=\"";
    out_ += id;
    out_ += "\">";
    if (r.match) {
      // Hits are numbered from 1 in page order. Each links back to the hit before it, the first to
      // the header, and on to the next; the last one's next is the footer's h(matches + 1).
      ++matches_;
      // Counted after the increment, so count_day can store this hit's own number as its day's
      // first.
      count_day(stamp);
      const std::string n = std::to_string(matches_);
      out_ += "<span class=\"kind\" id=\"h" + n + "\"><b>hit " + n + "</b>";
      out_ += matches_ == 1 ? std::string("<a href=\"#top\"") : "<a href=\"#h" + std::to_string(matches_ - 1) + "\"";
      out_ += " class=\"previous\" aria-label=\"previous hit\">previous</a>";
      out_ +=
          "<a href=\"#h" + std::to_string(matches_ + 1) + "\" class=\"next\" aria-label=\"next hit\">next</a></span>";
    } else {
      out_ += "<span class=\"kind\">context</span>";
    }
    out_ += "<a class=\"time\" href=\"#";
    out_ += id;
    out_ += "\" title=\"link to this record\">";
    // Without a stamp the raw time text is shown without a time element.
    if (!stamp.empty()) {
      out_ += "<time datetime=\"";
      out_ += stamp;
      out_ += "\">";
    }
    append_html_text(out_, r.fields.time.text);
    if (!stamp.empty()) out_ += "</time>";
    out_ += "</a><span class=\"who\">";
    append_field(r.fields.from_id);
    out_ += kArrow;
    append_field(r.fields.to_id);
    // Term numbers are listed only when show_terms_ is set and the record carries some.
    if (show_terms_ && r.terms != nullptr && !r.terms->empty()) {
      out_ += "<span class=\"terms\">terms ";
      for (std::size_t k = 0; k < r.terms->size(); ++k) {
        if (k != 0) out_ += ", ";
        out_ += std::to_string((*r.terms)[k]);
      }
      out_ += "</span>";
    }
    out_ += "</span><p class=\"message\">";
    append_marked(r.message, r.marks);
    out_ += "</p></div>\n";
    flush();
  }

  // Ends any open sections; a month without a log is kept for the footer's list.
  void month_done(const Month& month, bool exists, std::uint64_t) override {
    close_month();
    if (!exists) missing_.push_back(format_month(month));
  }

  // Closes the last sections before main ends, then appends the timeline, the report and the logs
  // after main, and the footer whose paragraph holds the last hit's next target.
  void finish() override {
    close_month();
    if (shown_ == 0) out_ += kNoMatch;
    out_ += "</main>\n";
    timeline();
    hit_report();
    logs();
    out_ += "<footer id=\"counts\"><p id=\"h" + std::to_string(matches_ + 1) + "\">";
    out_ += std::to_string(matches_);
    out_ += matches_ == 1 ? " match" : " matches";
    // shown_ counts every record on the page, so shown_ - matches_ is the context records.
    if (shown_ != matches_) {
      out_ += ", ";
      out_ += std::to_string(shown_ - matches_);
      out_ += " records of context";
    }
    out_ += ". End of the hits.</p>\n";
    if (!missing_.empty()) {
      out_ += "<p>No log for";
      for (const std::string& month : missing_) out_ += " " + month;
      out_ += ".</p>\n";
    }
    out_ += "</footer>\n</body>\n</html>\n";
    flush();
  }

 private:
  void open_month(std::string_view month, std::string_view file_name) {
    close_month();
    month_.assign(month);
    in_month_ = true;
    // A month's context can be printed again in the next one, before a match
    // there: its section comes again, without the anchor.
    if (months_shown_.insert(month_).second) {
      out_ += "<section class=\"month\" id=\"m";
      append_html_text(out_, month_);
      out_ += "\">\n<h2><a href=\"#m";
    } else {
      out_ += "<section class=\"month continued\">\n<h2><a href=\"#m";
    }
    append_html_text(out_, month_);
    out_ += "\">";
    append_html_text(out_, month_);
    out_ += "</a><span class=\"file\">";
    append_html_text(out_, file_name);
    out_ += "</span></h2>\n";
  }

  // Closes the conversation first so that the sections nest; with nothing open it does nothing.
  void close_month() {
    close_conversation();
    if (!in_month_) return;
    out_ += "</section>\n";
    in_month_ = false;
  }

  void open_conversation(const FoundRecord& r, const std::string& key) {
    close_conversation();
    conversation_ = key;
    in_conversation_ = true;
    out_ += "<section class=\"conversation\">\n<h3>";
    // Records without a conf id get the heading "no conference"; a conf id without a room gives an
    // empty room span.
    if (!r.fields.conf_id.present) {
      out_ += "no conference</h3>\n";
      return;
    }
    out_ += "<span class=\"room\">";
    if (r.fields.room.present) append_html_text(out_, r.fields.room.text);
    out_ += "</span><span class=\"conf\">conf id ";
    append_html_text(out_, r.fields.conf_id.text);
    out_ += "</span></h3>\n";
  }

  void close_conversation() {
    if (!in_conversation_) return;
    out_ += "</section>\n";
    in_conversation_ = false;
  }

  void append_field(const RecordField& field) {
    if (field.present) {
      append_html_text(out_, field.text);
    } else {
      out_ += kNoField;
    }
  }

  // The message, each span where the query hits it in <mark>.
  void append_marked(std::string_view message, const std::vector<MessageSpan>* marks) {
    // Each piece is escaped on its own, so the mark tags stay outside the escaped text.
    for_each_marked_piece(
        message, marks, [&](std::string_view plain) { append_html_text(out_, plain); },
        [&](std::string_view hit) {
          out_ += "<mark>";
          append_html_text(out_, hit);
          out_ += "</mark>";
        });
  }

  // The current hit counted on its day (stamp: iso_timestamp's, empty for no
  // real time, which no day has).
  void count_day(const std::string& stamp) {
    // The date is read from fixed places, the year at 0, the month at 5 and the day at 8, as in
    // "YYYY-MM-DD"; a stamp shorter than 10 characters is counted on no day.
    if (stamp.size() < 10) return;
    const int year = std::stoi(stamp.substr(0, 4));
    const int month = std::stoi(stamp.substr(5, 2));
    const int day = std::stoi(stamp.substr(8, 2));
    DayBar& bar = days_[days_from_civil(year, month, day)];
    // The post-increment tests the old count, so only the day's first hit sets its date and
    // number.
    if (bar.matches++ == 0) {
      bar.date = stamp.substr(0, 10);
      bar.first_hit = matches_;
    }
  }

  // The matches per day, a bar for each day that has any, placed on the days
  // from the first such day to the last, as high as its matches against the
  // busiest day's.
  void timeline() {
    out_ += "<section class=\"timeline\" id=\"timeline\">\n<h2>Matches per day</h2>\n";
    if (days_.empty()) {
      out_ += kNoDays;
      out_ += "</section>\n";
      return;
    }
    const std::int64_t first = days_.begin()->first;
    // span counts the days from the first to the last, both included: hits on days 100 and 104
    // give 5.
    const std::int64_t span = days_.rbegin()->first - first + 1;
    std::uint64_t most = 0;
    for (const auto& day : days_) most = day.second.matches > most ? day.second.matches : most;
    // Worked: a span of 5 gives 1000 / 5 = 200, clamped to 24; a span of 400 gives 2, raised to 3,
    // so the drawing is 3 * 400 + 2 = 1202 wide.
    std::int64_t step = kTimelineWidth / span;
    step = step > kWidestDay ? kWidestDay : step < kNarrowestDay ? kNarrowestDay : step;
    // Two extra pixels leave a margin of one on each side, which is why the bars start at x = 1.
    const std::int64_t width = step * span + 2;
    const int height = kTopRoom + kBarHeight + kLabelRoom;
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" + std::to_string(width) + "\" height=\"" +
            std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
            "\" aria-label=\"matches per day, " + days_.begin()->second.date + " to " + days_.rbegin()->second.date +
            "\">\n";
    for (const auto& [number, bar] : days_) {
      // A bar is at least 2 pixels tall, and the other 78 scale with its matches against most: 3
      // of 6 gives 2 + 78 * 3 / 6 = 41. most is at least 1 here, since every day in days_ has a
      // match.
      const std::int64_t bar_height = 2 + static_cast<std::int64_t>((kBarHeight - 2) * bar.matches / most);
      // x follows the day's distance from the first, so days without hits leave gaps.
      const std::int64_t x = 1 + (number - first) * step;
      // Bars wider than 3 pixels give up one pixel as a gap to the next; at 3 they touch.
      out_ += "<a href=\"#h" + std::to_string(bar.first_hit) + "\"><rect class=\"bar\" data-day=\"" + bar.date +
              "\" data-matches=\"" + std::to_string(bar.matches) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
              std::to_string(kTopRoom + kBarHeight - bar_height) + "\" width=\"" +
              std::to_string(step > 3 ? step - 1 : step) + "\" height=\"" + std::to_string(bar_height) + "\"><title>" +
              bar.date + ": " + std::to_string(bar.matches) + (bar.matches == 1 ? " match" : " matches") +
              "</title></rect></a>\n";
    }
    // The labels sit 4 pixels above the bottom, in the room under the bars; the last day's label
    // is right-aligned and left out when there is one day.
    const std::string base = std::to_string(height - 4);
    out_ += "<text x=\"1\" y=\"" + base + "\">" + days_.begin()->second.date + "</text>\n";
    if (span > 1) {
      out_ += "<text x=\"" + std::to_string(width - 1) + "\" y=\"" + base + "\" text-anchor=\"end\">" +
              days_.rbegin()->second.date + "</text>\n";
    }
    out_ += "<text x=\"1\" y=\"11\">most in a day: " + std::to_string(most) + "</text>\n</svg>\n</section>\n";
  }

  // The hit report, with a lexicon: hit_report.h's rows.
  void hit_report() {
    // Written only with a tally, as start's nav link is.
    if (page_.tally == nullptr) return;
    out_ += "<section id=\"report\">\n<h2>Hit report</h2>\n<table>\n<tr>";
    for (const char* column : kHitColumns) out_ += std::string("<th>") + column + "</th>";
    out_ += "</tr>\n";
    for_each_hit_row(*page_.tally, [&](std::string_view term, const TermCount& c) {
      out_ += "<tr><td>";
      append_html_text(out_, term);
      out_ += "</td><td class=\"n\">" + std::to_string(c.records) + "</td><td class=\"n\">" + std::to_string(c.unique) +
              "</td><td>";
      append_html_text(out_, c.first);
      out_ += "</td><td>";
      append_html_text(out_, c.last);
      out_ += "</td></tr>\n";
    });
    out_ += "</table>\n</section>\n";
  }

  // With a manifest, each log searched: its name, size and SHA-256.
  void logs() {
    if (page_.logs == nullptr) return;
    out_ +=
        "<section id=\"logs\">\n<h2>Logs searched</h2>\n<table>\n"
        "<tr><th>log</th><th>bytes</th><th>SHA-256</th></tr>\n";
    for (const LogResult& log : *page_.logs) {
      // Months without a log are left out. A log that could not be read shows its reason in place
      // of the hash.
      if (!log.exists) continue;
      out_ += "<tr><td>";
      append_html_text(out_, log.name);
      out_ += "</td><td class=\"n\">" + std::to_string(log.bytes) + "</td><td class=\"hash\">";
      append_html_text(out_, log.cannot_read.empty() ? log.sha256 : log.cannot_read);
      out_ += "</td></tr>\n";
    }
    out_ += "</table>\n</section>\n";
  }

  // Writes what the page has so far. A console is given it line by line, as
  // characters.
  void flush() {
    // On a console only whole lines go out, each through write_line_as_is. A partial line stays in
    // out_ for the next call, and finish's final newline empties it.
    if (stream_.console) {
      std::size_t from = 0;
      for (std::size_t end = out_.find('\n'); end != std::string::npos; end = out_.find('\n', from)) {
        write_line_as_is(stream_, std::string_view(out_).substr(from, end - from));
        from = end + 1;
      }
      out_.erase(0, from);
      return;
    }
    // The write's result is not looked at here; failed reads the stream's error flag.
    std::fwrite(out_.data(), 1, out_.size(), stream_.file);
    out_.clear();
  }

  TextStream stream_;
  // A copy of the extras. The tally and logs it points to are read in finish, so they must outlive
  // the writer.
  const ResultExtras page_;
  bool show_terms_;
  RecordIds ids_;
  std::string out_;  // written at the end of each call
  bool in_month_ = false;
  std::string month_;                   // of the open section
  std::set<std::string> months_shown_;  // those with a section
  bool in_conversation_ = false;
  std::string conversation_;             // conf id and room of the open conversation
  std::map<std::int64_t, DayBar> days_;  // by days since 1970: bounded by the days of the range
  std::vector<std::string> missing_;     // the months without a log
  std::uint64_t shown_ = 0;              // records on the page
  // The number of the last hit so far; the footer's id is one past it.
  std::uint64_t matches_ = 0;
};

}  // namespace

// HtmlWriter is reached only through this function, since the class lives in an unnamed namespace.
std::unique_ptr<ResultWriter> make_html_writer(const TextStream& stream, const ResultExtras& extras, bool show_terms) {
  return std::make_unique<HtmlWriter>(stream, extras, show_terms);
}
