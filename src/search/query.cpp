/*
 * Picks the kind of query the settings ask for: a lexicon first, then a query expression, then the
 * plain strings. It also derives the base64 needles of strings and tests one needle, exact or
 * case-blind, at one place.
 */
#include "search/query.h"

#include "search/expression_query.h"
#include "search/prefilter.h"
#include "search/string_query.h"

std::unique_ptr<const Query> compile_query(const SearchSettings& settings, std::shared_ptr<const Lexicon> lexicon) {
  if (lexicon != nullptr) return std::make_unique<ExpressionQuery>(std::move(lexicon), settings);
  if (!settings.query.empty()) return std::make_unique<ExpressionQuery>(settings);
  return std::make_unique<StringQuery>(settings);
}

bool StringNeedles::holds_at(std::size_t n, const char* at) const {
  const std::string& want = run[n];
  if (exact()) return want.compare(0, want.size(), at, want.size()) == 0;
  return holds_either(at, want.data(), other[n].data(), want.size());
}

QueryNeedles derive_needles(const std::vector<std::string>& strings, bool all_mode, const std::string& id) {
  QueryNeedles needles;
  needles.all_mode = all_mode;
  needles.id = id;
  for (const std::string& text : strings) {
    StringNeedles one;
    one.text_length = text.size();
    // Strings under 3 bytes get no runs and stay unusable, so the prefilter lets every message
    // through for them. other stays empty, so every slot made here is exact.
    one.usable = text.size() >= 3;
    if (one.usable) one.run = base64_needles(text);
    needles.strings.push_back(one);
  }
  return needles;
}
