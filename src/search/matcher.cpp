/*
 * Applies the byte-wise string test to the settings' search strings and mode.
 */
#include "search/matcher.h"

bool message_matches(const SearchSettings& settings, std::string_view message) {
  return holds_strings(settings.search_strings, settings.all_mode, message);
}
