// The first kind of query (query.h): the settings' strings, all or any of
// them, byte for byte or in any letter case (Unicode simple case folding,
// text/case_fold.h). In any case the needles are those of the strings' case
// forms (case_needles.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/query.h"
#include "settings/settings.h"

class StringQuery final : public Query {
 public:
  explicit StringQuery(const SearchSettings& settings);

  const QueryNeedles& needles() const override { return needles_; }
  bool matches(std::string_view message) const override;
  const std::vector<TermLabel>& terms() const override { return terms_; }
  bool matches(std::string_view message, TermHits& hits) const override;
  void hit_spans(std::string_view message, std::vector<MessageSpan>& spans) const override;

 private:
  // The message as the strings are compared with: folded in any case.
  std::string_view compared(std::string_view message) const;

  std::vector<std::string> strings_;  // folded with ignore_case
  std::vector<TermLabel> terms_;      // as written
  bool all_mode_;
  bool ignore_case_;
  QueryNeedles needles_;
  mutable std::string scratch_;              // a folded message
  mutable std::vector<std::size_t> origin_;  // of each byte of scratch_, for hit_spans
};
