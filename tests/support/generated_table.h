// A table that a tool made from Debian's unicode-data and that is checked in:
// the test runs the tool again and holds its output against the file.
#pragma once

#include <string>

// Skips the test (with the reason) when data or python3 is missing, as for a
// Windows build under wine, where the native build checks the same file.
// Otherwise fails when source_dir/table differs from what source_dir/tool
// makes from data now, naming the first line that differs.
void expect_generated_table(const std::string& source_dir, const std::string& tool, const std::string& data,
                            const std::string& table);
