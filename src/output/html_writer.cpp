#include "output/html_writer.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

#include "output/escape.h"
#include "output/record_identity.h"

namespace {

// The page's style: on screen, and on paper (@media print).
const char kStyle[] = R"css(
:root{--ink:#1d2330;--muted:#5b6475;--line:#d8dde6;--accent:#1f5fbf;--hit:#ffe066;--paper:#fff;--soft:#f4f6f9}
*{box-sizing:border-box}
body{margin:0;min-height:100vh;display:flex;flex-direction:column;background:var(--soft);color:var(--ink);
font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","Noto Sans CJK JP",sans-serif}
body>header{order:0;background:var(--ink);color:#fff;padding:14px 24px}
body>header h1{margin:0;font-size:19px;font-weight:600}
body>header p{margin:4px 0 0;color:#c9d1de;font:13px/1.4 ui-monospace,Menlo,Consolas,monospace;overflow-wrap:anywhere}
nav.timeline{order:1;background:var(--paper);border-bottom:1px solid var(--line);padding:10px 24px 8px}
nav.timeline h2{margin:0 0 6px;font-size:12px;font-weight:600;color:var(--muted);text-transform:uppercase;letter-spacing:.06em}
nav.timeline ol{display:flex;align-items:flex-end;gap:6px;list-style:none;margin:0;padding:0;overflow-x:auto}
nav.timeline li{flex:0 0 auto;min-width:48px;text-align:center;font-size:11px;color:var(--muted)}
nav.timeline li a,nav.timeline li span.month{display:flex;flex-direction:column;align-items:stretch;color:inherit;text-decoration:none}
nav.timeline .bar{display:block;background:var(--accent);border-radius:3px 3px 0 0;margin:0 8px}
nav.timeline li.missing .bar{background:var(--line)}
nav.timeline .n{font-weight:600;color:var(--ink)}
nav.timeline a:hover .bar{background:#0d3f8a}
main{order:2;width:100%;max-width:1100px;padding:8px 24px 24px}
body>footer{order:3;margin-top:auto;padding:10px 24px;color:var(--muted);font-size:13px;border-top:1px solid var(--line)}
section.month>h2{margin:22px 0 8px;font-size:17px;display:flex;gap:10px;align-items:baseline}
section.month>h2 a{color:inherit;text-decoration:none}
section.month>h2 .file{font:12px ui-monospace,Menlo,Consolas,monospace;color:var(--muted)}
section.conversation{background:var(--paper);border:1px solid var(--line);border-radius:6px;margin:10px 0;overflow:hidden}
section.conversation>h3{margin:0;padding:7px 14px;font-size:14px;font-weight:600;background:#e9eef6;border-bottom:1px solid var(--line)}
section.conversation>h3 .conf{font-weight:400;color:var(--muted);margin-left:8px}
.record{display:grid;grid-template-columns:10.5em 9.5em minmax(0,1fr);gap:2px 14px;padding:6px 14px 6px 11px;
border-top:1px solid #eef0f4;border-left:3px solid transparent}
.record:first-of-type{border-top:0}
.record.match{border-left-color:var(--accent)}
.record.context{color:var(--muted);background:#fafbfc}
.record:target{background:#fff8d6}
.record .time{font:13px/1.6 ui-monospace,Menlo,Consolas,monospace;color:var(--accent);text-decoration:none;white-space:nowrap}
.record .who{font-size:13px;line-height:1.6;color:var(--muted);white-space:nowrap}
.record .terms{display:block;font-size:12px}
.record .message{margin:0;white-space:pre-wrap;overflow-wrap:anywhere}
mark{background:var(--hit);color:inherit;border-radius:2px;padding:0 1px}
p.none{color:var(--muted);font-style:italic}
@media (max-width:700px){.record{grid-template-columns:1fr}}
@media print{
@page{margin:15mm}
body{display:block;background:#fff;color:#000;font:10pt/1.35 Georgia,"Noto Serif",serif}
body>header{background:none;color:#000;padding:0 0 6pt;border-bottom:1.5pt solid #000}
body>header p{color:#000}
nav.timeline{display:none}
main{max-width:none;padding:0}
a{color:inherit;text-decoration:none}
section.month>h2{break-after:avoid}
section.conversation{border:0;border-radius:0;margin:8pt 0;overflow:visible}
section.conversation>h3{background:none;border-bottom:.75pt solid #000;padding:2pt 0;break-after:avoid}
.record{break-inside:avoid;padding:2pt 0 2pt 6pt;border-top:.25pt solid #bbb;border-left:1.5pt solid transparent;
grid-template-columns:13em 7.5em minmax(0,1fr);gap:0 8pt}
.record.match{border-left-color:#000}
.record.context{background:none;color:#444}
.record .time,.record .who{color:#000;font-size:8.5pt}
mark{background:none;font-weight:bold;text-decoration:underline}
body>footer{border-top:.75pt solid #000;color:#000}
}
)css";

const char kPageStart[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"logsift\">\n<title>logsift: ";
const char kNoMatch[] = "<p class=\"none\">No record matched.</p>\n";
const char kNoLog[] = "no log";
// The tallest bar of the timeline, in pixels.
const int kBarHeight = 56;

// "YYYY_MM" of a month log's name, mcu_event_log_YYYY_MM.txt; the name itself
// for any other.
std::string_view month_of_log(std::string_view name) {
  constexpr std::string_view kPrefix = "mcu_event_log_";
  if (name.size() == kPrefix.size() + 11 && name.substr(0, kPrefix.size()) == kPrefix) {
    return name.substr(kPrefix.size(), 7);
  }
  return name;
}

struct MonthBar {
  Month month;
  bool exists;
  std::uint64_t matches;
  bool shown;  // it has a section on the page
};

class HtmlWriter final : public ResultWriter {
 public:
  HtmlWriter(const TextStream& stream, const HtmlPage& page) : stream_(stream), page_(page) {}

  bool shows_terms() const override { return page_.show_terms; }
  bool shows_marks() const override { return true; }
  bool failed() const override { return std::ferror(stream_.file) != 0; }

  void start() override {
    out_ = kPageStart;
    append_html_text(out_, page_.announcement);
    out_ += "</title>\n<style>";
    out_ += kStyle;
    out_ += "</style>\n</head>\n<body>\n<header>\n<h1>logsift results</h1>\n<p class=\"search\">";
    append_html_text(out_, page_.announcement);
    out_ += "</p>\n</header>\n<main>\n";
    flush();
  }

  void record(const FoundRecord& r) override {
    const std::string_view month = month_of_log(r.file_name);
    if (!in_month_ || month != month_) open_month(month, r.file_name);
    std::string conversation;
    if (r.fields.conf_id.present) {
      conversation.assign(r.fields.conf_id.text).append(1, '\x1f').append(r.fields.room.text);
    }
    if (!in_conversation_ || conversation != conversation_) open_conversation(r, conversation);
    ++shown_;
    if (r.match) ++matches_;
    const std::string id = "r" + record_id(r.file_name, r.head, r.coded);
    out_ += r.match ? "<div class=\"record match\" id=\"" : "<div class=\"record context\" id=\"";
    out_ += id;
    out_ += "\">";
    const std::string stamp = iso_timestamp(r.fields.time.text, page_.utc_offset);
    out_ += "<a class=\"time\" href=\"#";
    out_ += id;
    out_ += "\" title=\"link to this record\">";
    if (!stamp.empty()) {
      out_ += "<time datetime=\"";
      out_ += stamp;
      out_ += "\">";
    }
    append_html_text(out_, r.fields.time.text);
    if (!stamp.empty()) out_ += "</time>";
    out_ += "</a><span class=\"who\">";
    append_field(r.fields.from_id);
    out_ += " \xE2\x86\x92 ";
    append_field(r.fields.to_id);
    if (page_.show_terms && r.terms != nullptr && !r.terms->empty()) {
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

  void month_done(const Month& month, bool exists, std::uint64_t matches) override {
    close_month();
    bars_.push_back({month, exists, matches, months_shown_.count(format_month(month)) != 0});
  }

  void finish() override {
    close_month();
    if (shown_ == 0) out_ += kNoMatch;
    out_ += "</main>\n";
    timeline();
    out_ += "<footer><p>";
    out_ += std::to_string(matches_);
    out_ += matches_ == 1 ? " match" : " matches";
    if (shown_ != matches_) {
      out_ += ", ";
      out_ += std::to_string(shown_ - matches_);
      out_ += " records of context";
    }
    out_ += ". Found by logsift.</p></footer>\n</body>\n</html>\n";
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
      out_ += "\xE2\x80\x93";
    }
  }

  // The message, each span where the query hits it in <mark>.
  void append_marked(std::string_view message, const std::vector<MessageSpan>* marks) {
    std::size_t at = 0;
    if (marks != nullptr) {
      for (const MessageSpan& mark : *marks) {
        if (mark.begin < at || mark.end > message.size() || mark.end <= mark.begin) continue;
        append_html_text(out_, message.substr(at, mark.begin - at));
        out_ += "<mark>";
        append_html_text(out_, message.substr(mark.begin, mark.end - mark.begin));
        out_ += "</mark>";
        at = mark.end;
      }
    }
    append_html_text(out_, message.substr(at));
  }

  // The bars of the months, each as high as its matches against the most.
  void timeline() {
    std::uint64_t most = 0;
    for (const MonthBar& bar : bars_) most = bar.matches > most ? bar.matches : most;
    out_ += "<nav class=\"timeline\" aria-label=\"matches per month\">\n<h2>Matches per month</h2>\n<ol>\n";
    for (const MonthBar& bar : bars_) {
      const std::string name = format_month(bar.month);
      const int height =
          most == 0 || bar.matches == 0 ? 0 : 2 + static_cast<int>((kBarHeight - 2) * bar.matches / most);
      out_ += bar.exists ? "<li>" : "<li class=\"missing\">";
      if (bar.shown) {
        out_ += "<a href=\"#m" + name + "\" title=\"" + name + ": " + std::to_string(bar.matches) + " matches\">";
      } else {
        out_ += "<span class=\"month\" title=\"" + name + ": " +
                (bar.exists ? std::to_string(bar.matches) + " matches" : std::string(kNoLog)) + "\">";
      }
      out_ += "<span class=\"n\">";
      out_ += bar.exists ? std::to_string(bar.matches) : std::string(kNoLog);
      out_ += "</span><span class=\"bar\" style=\"height:" + std::to_string(height) + "px\"></span>";
      out_ += "<span class=\"label\">" + name + "</span>";
      out_ += bar.shown ? "</a>" : "</span>";
      out_ += "</li>\n";
    }
    out_ += "</ol>\n</nav>\n";
  }

  // Writes what the page has so far. A console is given it line by line, as
  // characters.
  void flush() {
    if (stream_.console) {
      std::size_t from = 0;
      for (std::size_t end = out_.find('\n'); end != std::string::npos; end = out_.find('\n', from)) {
        write_line_as_is(stream_, std::string_view(out_).substr(from, end - from));
        from = end + 1;
      }
      out_.erase(0, from);
      return;
    }
    std::fwrite(out_.data(), 1, out_.size(), stream_.file);
    out_.clear();
  }

  TextStream stream_;
  HtmlPage page_;
  std::string out_;  // written at the end of each call
  bool in_month_ = false;
  std::string month_;                   // of the open section
  std::set<std::string> months_shown_;  // those with a section
  bool in_conversation_ = false;
  std::string conversation_;  // conf id and room of the open conversation
  std::vector<MonthBar> bars_;
  std::uint64_t shown_ = 0;  // records on the page
  std::uint64_t matches_ = 0;
};

}  // namespace

std::unique_ptr<ResultWriter> make_html_writer(const TextStream& stream, const HtmlPage& page) {
  return std::make_unique<HtmlWriter>(stream, page);
}
