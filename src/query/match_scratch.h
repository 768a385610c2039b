// The buffers that matching a message works in, kept by the caller from one
// message to the next so that, once they have grown to the longest message,
// matching allocates nothing. What they hold between calls is of no use to the
// caller; one scratch serves one thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/text_span.h"

struct MatchScratch {
  std::string folded;           // the message case-folded, with ignore_case
  std::vector<TextSpan> words;  // the message's word positions, made when a NEAR first needs them
  bool words_ready = false;     // words is for the current message
  std::vector<TextSpan> left;   // the occurrences of a NEAR's operands
  std::vector<TextSpan> right;
};
