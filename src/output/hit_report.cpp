/*
 * Renders the hit report as CSV text: a header from kHitColumns, then one line for each row that
 * for_each_hit_row gives, its text fields escaped by append_csv_field and its counts written as
 * decimals.
 */
#include "output/hit_report.h"

#include "output/escape.h"

namespace {

const char kLineEnd[] = "\r\n";

}  // namespace

std::string render_hit_report(const TermTally& tally) {
  std::string out;
  // A comma goes before every column except the first, since out is empty only then.
  for (const char* column : kHitColumns) out.append(out.empty() ? "" : ",").append(column);
  out += kLineEnd;
  for_each_hit_row(tally, [&](std::string_view term, const TermCount& c) {
    append_csv_field(out, term);
    out += ',' + std::to_string(c.records) + ',' + std::to_string(c.unique) + ',';
    append_csv_field(out, c.first);
    out += ',';
    append_csv_field(out, c.last);
    out += kLineEnd;
  });
  return out;
}
