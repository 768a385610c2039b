/*
 * Opens a file through the platform calls and serves it as a byte source; open first closes any
 * file already held.
 */
#include "search/file_source.h"

OpenStatus FileSource::open(const std::string& path, std::string& reason) {
  close();
  const OpenStatus status = platform_open_for_reading(path, file_, reason);
  open_ = status == OpenStatus::opened;
  // Without an open file no size is taken, so size_at_open then reports none.
  sized_ = open_ && platform_file_size(file_, size_at_open_);
  return status;
}

void FileSource::close() {
  if (open_) platform_close(file_);
  open_ = false;
}

std::ptrdiff_t FileSource::read(char* to, std::size_t room, std::string& reason) {
  return platform_read(file_, to, room, reason);
}

bool FileSource::size_at_open(std::uint64_t& size) const {
  size = size_at_open_;
  return sized_;
}

bool FileSource::size_now(std::uint64_t& size) const { return platform_file_size(file_, size); }
