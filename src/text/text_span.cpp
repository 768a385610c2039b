/*
 * Sorts spans by start, then end, and compacts them in place into a prefix of the vector, dropping
 * empty ones.
 */
#include "text/text_span.h"

#include <algorithm>

void merge_text_spans(std::vector<TextSpan>& spans) {
  std::sort(spans.begin(), spans.end(), [](const TextSpan& a, const TextSpan& b) {
    return a.begin < b.begin || (a.begin == b.begin && a.end < b.end);
  });
  std::size_t kept = 0;
  for (const TextSpan& s : spans) {
    if (s.end <= s.begin) continue;
    // Touching spans merge too: [0,3) and [3,5) become [0,5).
    if (kept != 0 && s.begin <= spans[kept - 1].end) {
      spans[kept - 1].end = std::max(spans[kept - 1].end, s.end);
    } else {
      spans[kept++] = s;
    }
  }
  spans.resize(kept);
}
