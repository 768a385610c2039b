// What the base64 prefilter and the chunk search may look for when letter case
// does not count. They compare bytes, so they are given, instead of a search
// string, the ways a part of it can be written: each of its characters in
// each case (every character that folds as it does). A message that holds the
// string in any case holds one of them.
//
// The part is the string's window of whole characters with the fewest bytes
// at least 3 in each of its forms, within a budget of forms, chosen for its
// length. In "and" mode the one string with the longest window is enough; in
// "or" mode every string needs one, and the budget is shared. When a string
// has no such window the search steps aside: no strings, every message may
// match.
#pragma once

#include "search/prefilter.h"
#include "settings/settings.h"

// Faster than forms where it can be had: case-blind needles (query.h's
// StringNeedles with other set). Every way of writing a string in any case
// whose characters' forms are all as long as the character itself encodes to
// base64 runs that differ only where a character's six bits take in a byte
// that differs between forms: at each such place one of two characters. Such
// places, next to each other, make a needle, for each of the three offsets;
// a character with forms of other lengths (s and ſ, k and the Kelvin sign)
// or a place of more than two characters splits them.
//
// The case-blind needles of folded (a case-folded string): the longest runs
// there are, cut to one length; not usable when that is under 3.
StringNeedles case_blind_needles(const std::string& folded);

// The needles of folded strings held all or any, with id, when case does not
// count: case-blind needles where every string that needs one has them ("or"
// mode: each string; "and" mode: one of them), else the case forms' needles
// above.
QueryNeedles any_case_needles(const std::vector<std::string>& folded, bool all_mode, const std::string& id);

// The forms in all, shared by the strings in "or" mode.
constexpr std::size_t kCaseFormBudget = 16;

// The strings of settings when case counts; otherwise the forms above, in
// "or" mode.
NeedleStrings prefilter_strings(const SearchSettings& settings);

// The forms of strings (case-folded) any one of which may occur, as "or" mode
// takes them; no strings when one of them has no window within its share of
// the budget.
NeedleStrings any_case_forms(const std::vector<std::string>& strings);
