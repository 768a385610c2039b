// Gzip members made in the tests, as gzip writes them, for the months stored
// compressed.
#pragma once

#include <string>

// bytes as one gzip member, compressed at level (1 to 9).
std::string gzip(const std::string& bytes, int level = 6);
