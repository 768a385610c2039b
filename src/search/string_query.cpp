/*
 * Matches messages against the settings' strings: the constructor keeps each string, folded when
 * case is ignored, and derives the needles from them, and every match method compares against
 * those strings. With ignore_case each message is folded first into the shared scratch_ buffer,
 * and hit_spans maps folded positions back through origin_. scratch_ and origin_ are mutable
 * members written by const methods, so calls on one object must not overlap.
 */
#include "search/string_query.h"

#include <algorithm>

#include "search/case_needles.h"
#include "search/matcher.h"
#include "search/whole_id.h"
#include "text/case_fold.h"

StringQuery::StringQuery(const SearchSettings& settings)
    : all_mode_(settings.all_mode), ignore_case_(settings.ignore_case) {
  for (const std::string& text : settings.search_strings) {
    // An empty string ends the list: for {"a", "", "b"} only "a" is kept.
    if (text.empty()) break;
    // Terms are numbered from 1 and keep the string as written, unfolded.
    terms_.push_back({text, strings_.size() + 1});
    strings_.push_back(text);
    if (ignore_case_) fold_case(text, strings_.back());
  }
  const std::string id = settings.search_id.empty() ? std::string() : whole_id_needle(settings.search_id);
  needles_ = ignore_case_ ? any_case_needles(strings_, all_mode_, id) : derive_needles(strings_, all_mode_, id);
}

std::string_view StringQuery::compared(std::string_view message) const {
  if (!ignore_case_) return message;
  fold_case(message, scratch_);
  return scratch_;
}

bool StringQuery::matches(std::string_view message) const {
  return holds_strings(strings_, all_mode_, compared(message));
}

bool StringQuery::matches(std::string_view message, TermHits& hits) const {
  const std::string_view text = compared(message);
  hits.assign(strings_.size(), false);
  bool all = true;
  bool any = false;
  for (std::size_t k = 0; k < strings_.size(); ++k) {
    hits[k] = text.find(strings_[k]) != std::string_view::npos;
    all = all && hits[k];
    any = any || hits[k];
  }
  // With no strings, every message matches.
  return strings_.empty() || (all_mode_ ? all : any);
}

void StringQuery::hit_spans(std::string_view message, std::vector<MessageSpan>& spans) const {
  spans.clear();
  std::string_view text = message;
  if (ignore_case_) {
    fold_case_mapped(message, scratch_, origin_);
    text = scratch_;
  }
  for (const std::string& s : strings_) {
    if (s.empty()) continue;
    // Searching again from at + 1 keeps overlapping hits: "aa" in "aaa" gives spans 0 to 2 and 1
    // to 3, which merge_text_spans joins.
    for (std::size_t at = text.find(s); at != std::string_view::npos; at = text.find(s, at + 1)) {
      const std::size_t end = at + s.size();
      // Positions in the folded text are mapped back to the message's bytes.
      spans.push_back(ignore_case_ ? MessageSpan{origin_[at], origin_[end]} : MessageSpan{at, end});
    }
  }
  merge_text_spans(spans);
}
