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
// StringNeedles with other set). Every way of writing a string whose
// characters each keep their length encodes to base64 runs that differ only
// where a character's six bits take in a byte that differs between forms: at
// each such place one of two characters. Such places, next to each other,
// make a needle, for each of the three offsets; a byte that is no UTF-8 or a
// place of more than two characters splits them. A character may also have
// forms of another length (s: ſ; k: the Kelvin sign): a message that holds
// the string in one of them holds that form's bytes (a short one with those
// of a neighbouring character), whose exact needles stand beside the
// case-blind ones.
//
// The needles of folded (a case-folded string) in any case, any one of which
// a message that holds it has: its case-blind needles (the longest there
// are, cut to one length) first, then the exact needles of each form of
// another length. None when the case-blind needles would be under 3.
std::vector<StringNeedles> case_blind_needles(const std::string& folded);

// The needles of folded strings held all or any, with id, when case does not
// count, in "or" mode: case-blind ones where every string that needs them has
// them (in "or" mode each string, in "and" mode one), else the needles of the
// case forms below.
QueryNeedles any_case_needles(const std::vector<std::string>& folded, bool all_mode, const std::string& id);

// The forms in all, shared by the strings in "or" mode.
constexpr std::size_t kCaseFormBudget = 16;

// The case forms of folded strings held all or any, any one of which may
// occur ("or" mode): in "and" mode those of the string whose window is
// longest; in "or" mode those of every string, the budget shared, and none
// when one of them has no window within its share.
NeedleStrings case_forms(const std::vector<std::string>& folded, bool all_mode);
