// Where a run writes a file: standard output, or a new file beside the one the
// user named, which takes that one's place only when everything was written.
// A failed run thus leaves the named file as it was and no half-written file.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // path empty: standard output. Otherwise makes the new file beside path;
  // false, with the reason, when it cannot be made.
  bool open(const std::string& path, std::string& reason);

  std::FILE* file() const { return file_; }
  bool is_stdout() const { return path_.empty(); }
  const std::string& path() const { return path_; }

  // Ends the file of a run that went on to its end: the new file takes the
  // named one's place. False, with the reason, when it could not be written
  // whole; the named file is then as it was. Standard output is left to the
  // caller, which checks it at the program's end.
  bool close(std::string& reason);

  // For a run that ends before close: no file is left behind.
  ~ReplacingFile();

 private:
  std::string path_;
  std::FILE* file_ = stdout;
  std::string temp_path_;
};
