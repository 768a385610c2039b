// Decides whether a decoded message is one the user asked for.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

// True when message holds the strings: they are tried in order up to the
// first empty one; all_mode needs every tried string to occur, any-mode one.
// With no string tried every message holds them. Byte-wise, case significant.
template <class Strings>
bool holds_strings(const Strings& strings, bool all_mode, std::string_view message) {
  bool tested = false;
  for (const std::string& wanted : strings) {
    if (wanted.empty()) break;
    tested = true;
    const bool found = message.find(wanted) != std::string_view::npos;
    if (found && !all_mode) return true;
    if (!found && all_mode) return false;
  }
  return !tested || all_mode;
}

// True when message holds the search strings of settings (holds_strings),
// whatever ignore_case says. With search1 empty every message matches.
bool message_matches(const SearchSettings& settings, std::string_view message);
