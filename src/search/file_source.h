// A file as a source of bytes (byte_source.h), opened through the platform
// door: its size is taken when it is opened.
#pragma once

#include <string>

#include "platform/platform.h"
#include "search/byte_source.h"

class FileSource final : public ByteSource {
 public:
  FileSource() = default;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() { close(); }

  // Opens path and takes its size. missing and failed as for
  // platform_open_for_reading; reason says why on failed.
  OpenStatus open(const std::string& path, std::string& reason);
  void close();

  std::ptrdiff_t read(char* to, std::size_t room, std::string& reason) override;
  bool size_at_open(std::uint64_t& size) const override;
  bool size_now(std::uint64_t& size) const override;

 private:
  PlatformFile file_{};
  bool open_ = false;
  bool sized_ = false;  // the file had a size when it was opened
  std::uint64_t size_at_open_ = 0;
};
