// What the scan tells of its advance, for whoever shows it to a waiting user
// (output/progress.h). The scan calls it; the output layer implements it, so
// it lies here, below both, beside the writers' interface (found_record.h).
#pragma once

#include <cstdint>
#include <string>

class ScanProgress {
 public:
  // A month log is opened, and its size taken: what it grows by is not read.
  virtual void log_started(const std::string& file_name) = 0;
  // bytes more of it were read; matches so far in all months.
  virtual void advanced(std::uint64_t bytes, std::uint64_t matches) = 0;
  // Something is about to be written (a result or a message).
  virtual void before_output() = 0;

 protected:
  ~ScanProgress() = default;
};
