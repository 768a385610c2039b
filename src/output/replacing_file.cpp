/*
 * Sends output to standard output or to a temporary file beside the target. That file replaces the
 * target only after a flush, a close and a replace that all succeed; otherwise it is removed, also
 * when the object is destroyed before close.
 */
#include "output/replacing_file.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

bool ReplacingFile::open(const std::string& path, std::string& reason) {
  path_ = path;
  if (path.empty()) return true;
  if (platform_create_beside(path, file_, temp_path_, reason)) return true;
  file_ = nullptr;  // nothing of this file to close
  return false;
}

bool ReplacingFile::close(std::string& reason) {
  if (is_stdout()) return true;
  // A flush or stream error means the file may be incomplete, so it is closed and removed, not
  // moved into place.
  const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  reason = std::strerror(errno);
  const bool closed = std::fclose(file_) == 0;
  if (written && !closed) reason = std::strerror(errno);
  file_ = nullptr;
  if (written && closed && platform_replace_file(temp_path_, path_, reason)) return true;
  platform_remove_file(temp_path_);
  return false;
}

ReplacingFile::~ReplacingFile() {
  if (file_ == nullptr || is_stdout()) return;
  std::fclose(file_);
  platform_remove_file(temp_path_);
}
