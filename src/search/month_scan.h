// The search proper: walks the month logs of the range and hands every
// instant-message record whose decoded message matches to the writer
// (sink/found_record.h), in file order and month order. Which lines are
// records is record_finder.h's rule; a decoded message ends at its first NUL,
// for matching and printing alike. The record filters (ids, room, time) are
// tested before the message is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/byte_source.h"
#include "search/context_window.h"
#include "search/log_result.h"
#include "search/simd/scan_loop.h"
#include "search/sink/found_record.h"
#include "search/sink/scan_progress.h"
#include "search/term_tally.h"
#include "settings/settings.h"

// Where the results go, and where a month that cannot be read is told of.
struct ScanOutput {
  ResultWriter* writer;  // writes the results in some form; checked for a write error after each write
  // Called for a month log that exists but cannot be read, with the reason.
  void (*cannot_read)(const std::string& path, const std::string& reason);
  // Called for a month stored both plain and compressed, before the plain
  // log is searched: the archive is passed over. nullptr: nobody is told.
  void (*passed_over)(const std::string& archive, const std::string& plain) = nullptr;
  ScanProgress* progress = nullptr;  // nullptr: nobody is told
  // When given, the value of each month searched is added, in order; the
  // search then hashes what it reads and counts every record line.
  std::vector<LogResult>* audit = nullptr;
  // Called once in a run, when records kept for --context were left out to
  // keep their memory within context_budget (context_window.h).
  void (*context_cut)() = nullptr;
  std::uint64_t context_budget = ContextWindow::kDefaultBudget;
  // When given, what each term of the query hits is counted there.
  TermTally* tally = nullptr;
};

class Lexicon;

// One search: the folder of the logs, what to look for, and where to put it.
struct ScanTask {
  std::string directory;
  SearchSettings settings;
  ScanOutput output;
  // The lexicon of settings.terms_file, read by the caller; nullptr without.
  std::shared_ptr<const Lexicon> lexicon = nullptr;
  // The build of the scan's loop (scan_loop.h); one that record_finder() does
  // not have makes the scan throw std::invalid_argument.
  ScanLoop loop = ScanLoop::fastest;
  // How the loop finds the lines it reads (scan_loop.h).
  ScanPath path = ScanPath::fastest;
  // More folders, each another server's, searched after directory in the
  // order given, each over the whole range. With any, every record found and
  // every month's value names its folder, as given, and a conference's
  // context is kept per folder: conference ids are each server's own.
  std::vector<std::string> more_directories{};
};

// Searches the months from task.settings.start to task.settings.end, in each
// folder of the task in turn. A month
// is its plain log when that is there, else its compressed one
// (month_log.h, gzip_source.h), whose faults are told as a month's that
// cannot be read. A missing month is passed over: nothing is said of it, and
// the writer's month_done is told it is not there. The walk stops early when the results
// can no longer be written; false then.
bool scan_event_logs(const ScanTask& task);

// The bytes of the month logs from start to end that are regular files, as
// they lie on disk: of each month, the file the search reads.
std::uint64_t log_bytes(const std::string& directory, const Month& start, const Month& end);

// Searches one log file; task.directory is not used. False when the results
// can no longer be written. With task.output.audit, the log's value is added
// to it.
bool scan_one_log(const ScanTask& task, const std::string& path);

// The same for a log read from source, named path in what is reported.
bool scan_one_source(const ScanTask& task, ByteSource& source, const std::string& path);
