#include "search/case_needles.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "search/base64.h"
#include "search/query.h"
#include "text/case_fold.h"
#include "text/utf8.h"

namespace {

// The shortest form a needle may take: the prefilter has no needle for less.
constexpr std::size_t kShortestForm = 3;

// A character of the string, in each of the ways it may be written.
struct Character {
  std::vector<std::string> forms;
  std::size_t shortest = 0;  // bytes of the shortest form
};

std::vector<Character> characters_of(const std::string& text) {
  std::vector<Character> out;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    Character c;
    const std::size_t length = utf8_sequence_length(p, end);
    if (length == 0) {
      // A byte that is no UTF-8 has no forms: a window never holds one. Folded
      // text may hold it as part of a character, so that it is not found
      // where it stands in the message.
      ++p;
      out.push_back(c);
      continue;
    }
    for (const char32_t variant : case_variants(utf8_decode(p, length))) {
      std::string form;
      utf8_append(form, variant);
      c.forms.push_back(form);
    }
    p += length;
    c.shortest = c.forms[0].size();
    for (const std::string& form : c.forms) c.shortest = form.size() < c.shortest ? form.size() : c.shortest;
    out.push_back(c);
  }
  return out;
}

// The forms of the best window of text within budget forms; empty when there
// is none.
std::vector<std::string> window_forms(const std::string& text, std::size_t budget) {
  const std::vector<Character> chars = characters_of(text);
  std::size_t best_first = 0, best_end = 0, best_bytes = 0, best_count = 0;
  for (std::size_t first = 0; first < chars.size(); ++first) {
    std::size_t count = 1;
    std::size_t bytes = 0;
    for (std::size_t end = first; end < chars.size(); ++end) {
      if (chars[end].forms.empty()) break;
      count *= chars[end].forms.size();
      if (count > budget) break;
      bytes += chars[end].shortest;
      if (bytes >= kShortestForm && (bytes > best_bytes || (bytes == best_bytes && count < best_count))) {
        best_first = first;
        best_end = end + 1;
        best_bytes = bytes;
        best_count = count;
      }
    }
  }
  std::vector<std::string> forms;
  if (best_bytes == 0) return forms;
  forms.emplace_back();
  for (std::size_t k = best_first; k < best_end; ++k) {
    std::vector<std::string> longer;
    for (const std::string& start : forms) {
      for (const std::string& form : chars[k].forms) longer.push_back(start + form);
    }
    forms.swap(longer);
  }
  return forms;
}

// In "or" mode every string may be the one that occurs: the forms of each,
// the budget shared; none when one of them has no window within its share.
NeedleStrings any_case_forms(const std::vector<std::string>& strings) {
  // Every string may be the one that occurs: each needs its own forms.
  NeedleStrings forms;
  forms.all_mode = false;
  if (strings.empty() || strings.size() > kCaseFormBudget) return forms;
  const std::size_t budget = kCaseFormBudget / strings.size();
  for (const std::string& text : strings) {
    const std::vector<std::string> window = window_forms(text, budget);
    if (window.empty()) return {{}, false};
    forms.strings.insert(forms.strings.end(), window.begin(), window.end());
  }
  return forms;
}

// In "and" mode any one string must occur: the forms of the one whose window
// is longest.
NeedleStrings longest_window_forms(const std::vector<std::string>& strings) {
  NeedleStrings forms;
  forms.all_mode = false;
  std::size_t longest = 0;
  for (const std::string& text : strings) {
    std::vector<std::string> window = window_forms(text, kCaseFormBudget);
    if (!window.empty() && window[0].size() > longest) {
      longest = window[0].size();
      forms.strings = window;
    }
  }
  return forms;
}

// The bytes each byte of a span may be, in some form of its characters.
using ByteChoices = std::vector<std::vector<unsigned char>>;

// A character of a folded string in each way it may be written; a byte that
// is no UTF-8 only as itself.
struct Written {
  std::vector<std::string> forms;
  std::size_t length = 0;  // of the character in the string
  bool valid = false;
};

std::vector<Written> written_forms(const std::string& folded) {
  std::vector<Written> out;
  const char* p = folded.data();
  const char* const end = p + folded.size();
  while (p != end) {
    Written c;
    const std::size_t length = utf8_sequence_length(p, end);
    c.valid = length != 0;
    c.length = c.valid ? length : 1;
    if (!c.valid) c.forms.emplace_back(1, *p);
    for (const char32_t variant : c.valid ? case_variants(utf8_decode(p, length)) : std::vector<char32_t>()) {
      c.forms.emplace_back();
      utf8_append(c.forms.back(), variant);
    }
    p += c.length;
    out.push_back(c);
  }
  return out;
}

// The spans of chars between bytes that are no UTF-8, each as the bytes its
// places may hold in the forms of its characters as long as they are.
std::vector<ByteChoices> fixed_length_spans(const std::vector<Written>& chars) {
  std::vector<ByteChoices> spans(1);
  for (const Written& c : chars) {
    if (!c.valid) {
      if (!spans.back().empty()) spans.emplace_back();
      continue;
    }
    for (std::size_t b = 0; b < c.length; ++b) {
      std::vector<unsigned char> choices;
      for (const std::string& form : c.forms) {
        if (form.size() != c.length) continue;
        const auto byte = static_cast<unsigned char>(form[b]);
        if (std::find(choices.begin(), choices.end(), byte) == choices.end()) choices.push_back(byte);
      }
      spans.back().push_back(choices);
    }
  }
  return spans;
}

// The most texts that the forms of other lengths may take with a neighbour:
// past it their needles cost the chunk search more than the false hits of
// a short form alone (measured on "kiss": five texts, 3 times the plain
// search's time against 1.5 alone; "sure thing": two, 1.2 against 1.6).
constexpr std::size_t kMostOtherTexts = 3;

// Bytes that a message holding chars in a form of another length than the
// string's (s: ſ, k: the Kelvin sign) holds: each such form of 3 bytes or
// more; a shorter one (ſ has two) with each form of the character after it,
// or before it at the end, unless that makes more than kMostOtherTexts, when
// it stands alone. Each once.
std::vector<std::string> other_length_texts(const std::vector<Written>& chars) {
  std::vector<std::string> with_neighbours, alone;
  const auto add = [](std::vector<std::string>& texts, const std::string& text) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  };
  for (std::size_t k = 0; k < chars.size(); ++k) {
    for (const std::string& form : chars[k].forms) {
      if (form.size() == chars[k].length) continue;
      add(alone, form);
      if (form.size() >= 3 || chars.size() == 1) {
        add(with_neighbours, form);
      } else if (k + 1 < chars.size()) {
        for (const std::string& next : chars[k + 1].forms) add(with_neighbours, form + next);
      } else {
        for (const std::string& previous : chars[k - 1].forms) add(with_neighbours, previous + form);
      }
    }
  }
  return with_neighbours.size() <= kMostOtherTexts ? with_neighbours : alone;
}

// The longest run of span's base64 characters at offset r (prefilter.h) that
// take one or two values at each place: run, and other with the second
// value (or the first again).
void blind_run(const ByteChoices& span, int r, std::string& run, std::string& other) {
  const std::size_t from = static_cast<std::size_t>(8 * r);
  const std::size_t to = from + 8 * span.size();
  std::string here, here_other;
  run.clear();
  other.clear();
  for (std::size_t j = (from + 5) / 6;; ++j) {
    const bool inside = 6 * j + 6 <= to;
    std::vector<unsigned> values;
    if (inside) {
      const std::size_t first_bit = 6 * j - from;
      const std::size_t b1 = first_bit / 8, b2 = (first_bit + 5) / 8;
      for (const unsigned char x : span[b1]) {
        for (const unsigned char y : span[b2]) {
          // Six bits from the 16 of x and y, starting first_bit % 8 into x.
          const unsigned pair = static_cast<unsigned>(x) << 8 | y;
          const unsigned value = (pair >> (10 - first_bit % 8)) & 63u;
          if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
          if (b1 == b2) break;  // y is not looked at
        }
      }
    }
    if (!inside || values.size() > 2) {
      if (here.size() > run.size()) {
        run = here;
        other = here_other;
      }
      here.clear();
      here_other.clear();
      if (!inside) return;
      continue;
    }
    here += kBase64Alphabet[values[0]];
    here_other += kBase64Alphabet[values.back()];
  }
}

}  // namespace

std::vector<StringNeedles> case_blind_needles(const std::string& folded) {
  const std::vector<Written> chars = written_forms(folded);
  StringNeedles best;
  best.text_length = folded.size();
  std::size_t best_length = 0;
  for (const ByteChoices& span : fixed_length_spans(chars)) {
    StringNeedles here = best;
    std::size_t shortest = std::string::npos;
    for (int r = 0; r < 3; ++r) {
      const auto n = static_cast<std::size_t>(r);
      blind_run(span, r, here.run[n], here.other[n]);
      shortest = std::min(shortest, here.run[n].size());
    }
    if (shortest < kShortestForm || shortest <= best_length) continue;
    for (std::size_t n = 0; n < 3; ++n) {
      here.run[n].resize(shortest);
      here.other[n].resize(shortest);
    }
    here.usable = true;
    best = here;
    best_length = shortest;
  }
  if (!best.usable) return {};
  std::vector<StringNeedles> any{best};
  for (const std::string& form : other_length_texts(chars)) {
    // Every form of another length has two bytes or more (the one-byte forms
    // are ASCII letters, which keep their length): needles of two
    // characters at least, which the chunk search takes.
    StringNeedles exact;
    exact.text_length = form.size();
    exact.run = base64_needles(form);
    exact.usable = form.size() >= 2 && exact.run[0].size() >= 2;
    if (!exact.usable) return {};
    any.push_back(exact);
  }
  return any;
}

QueryNeedles any_case_needles(const std::vector<std::string>& folded, bool all_mode, const std::string& id) {
  QueryNeedles needles;
  needles.all_mode = false;
  needles.id = id;
  // "or" mode: the needles of every string; "and" mode: those of the string
  // whose case-blind needle is longest, and of fewest forms of other lengths.
  const std::vector<StringNeedles>* chosen = nullptr;
  std::vector<std::vector<StringNeedles>> each;
  for (const std::string& text : folded) each.push_back(case_blind_needles(text));
  bool every = !each.empty();
  for (const std::vector<StringNeedles>& any : each) {
    every = every && !any.empty();
    if (any.empty()) continue;
    if (chosen == nullptr || any[0].run[0].size() > (*chosen)[0].run[0].size() ||
        (any[0].run[0].size() == (*chosen)[0].run[0].size() && any.size() < chosen->size())) {
      chosen = &any;
    }
  }
  if (all_mode && chosen != nullptr) {
    needles.strings = *chosen;
    return needles;
  }
  if (!all_mode && every) {
    for (const std::vector<StringNeedles>& any : each)
      needles.strings.insert(needles.strings.end(), any.begin(), any.end());
    return needles;
  }
  // The case forms instead: any one of them, for one string of "and" mode or
  // every string of "or" mode.
  const NeedleStrings forms = case_forms(folded, all_mode);
  return derive_needles(forms.strings, forms.all_mode, id);
}

NeedleStrings case_forms(const std::vector<std::string>& folded, bool all_mode) {
  return all_mode ? longest_window_forms(folded) : any_case_forms(folded);
}
