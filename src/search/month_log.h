// Where a month's log lies: mcu_event_log_YYYY_MM.txt in the log folder, one
// file per calendar month, or that name with ".gz" when the month is stored
// compressed. Where both are there the plain one is the month's: it is the
// one the server still writes.
#pragma once

#include <cstddef>
#include <string>

// The file name of the log of month (1 to 12) of year.
std::string month_log_name(int year, int month);

// The path of that log in directory (platform_join_path).
std::string month_log_path(const std::string& directory, int year, int month);

// The path of that month's compressed log in directory: the log's path and
// ".gz".
std::string month_archive_path(const std::string& directory, int year, int month);

// What a month log's path adds to its directory: "/mcu_event_log_YYYY_MM.txt"
// (years have four digits: the settings take no other).
extern const std::size_t kMonthLogNameLength;
