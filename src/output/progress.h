// The progress line of a long search: one line on standard error, redrawn in
// place, that names the month log being read, the bytes read out of the total
// and the matches so far. It shows only after the search has run for a
// second, and is redrawn at most every kRedrawEvery (a console:
// kConsoleRedrawEvery) and only when its text has changed, in one write (a console under wine draws each write slowly);
// it is erased before anything else is written and at the end, so the
// terminal is left as it would be without it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "search/month_scan.h"

class ProgressLine final : public ScanProgress {
 public:
  using Clock = std::chrono::steady_clock;
  // Where the line is drawn, and how the time is told (a test's own clock).
  struct Terminal {
    std::FILE* file;
    bool console = false;  // a Windows console: the line goes as characters
    Clock::time_point (*now)() = &Clock::now;
  };
  // At most this often, once shown; on a Windows console, whose drawing costs
  // the search more (measured under wine), once a second.
  static constexpr std::chrono::milliseconds kRedrawEvery{250};
  static constexpr std::chrono::milliseconds kConsoleRedrawEvery{1000};

  // total: the bytes of all the logs to read; 0 when not known.
  ProgressLine(const Terminal& terminal, std::uint64_t total);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void log_started(const std::string& file_name) override { file_name_ = file_name; }
  void advanced(std::uint64_t bytes, std::uint64_t matches) override;
  void before_output() override { erase(); }
  // At the end of the search.
  void finish() { erase(); }

 private:
  void draw();
  void erase();
  void write(const std::string& text);

  Terminal terminal_;
  std::uint64_t total_;
  std::uint64_t read_ = 0;
  std::uint64_t matches_ = 0;
  std::string file_name_;
  Clock::time_point started_;
  Clock::time_point drawn_;
  bool drawn_once_ = false;
  std::string shown_text_;  // the line on screen; empty when none is
  std::size_t shown_ = 0;   // its width
};
