/*
 * Chooses the folders to search: the --dir options as given, else log_dir's pieces, each resolved
 * against the settings file's folder, else the program's folder. Each named folder is checked for
 * its length and existence before anything is searched, and the first that fails ends the call.
 */
#include "driver/logs_folder.h"

#include "driver/driver.h"
#include "platform/platform.h"
#include "settings/setting_keys.h"

namespace {

const char kNoSuchFolder[] = "no such folder";
const char kFolderTooLong[] = "the folder's path is too long for the system";

// The folder part of a path, without its last separator; "." for none.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of(platform_path_separators());
  if (slash == std::string::npos) return ".";
  // A separator at index 0 keeps the root: "/search.ini" gives "/", not an empty folder, while
  // "logs/search.ini" gives "logs".
  return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string path_from_settings(const std::string& settings_path, const std::string& value) {
  const std::string named = platform_path_of_setting(value);
  return platform_is_absolute_path(named) ? named : platform_join_path(folder_of(settings_path), named);
}

bool logs_folders(const std::vector<std::string>& dir_options, const std::string& log_dir,
                  const std::string& settings_path, const std::string& program_folder,
                  std::vector<std::string>& folders) {
  folders.clear();
  if (!dir_options.empty()) {
    folders = dir_options;
  } else {
    std::size_t begin = 0;
    // begin <= size lets the piece after the last separator be read, and end > begin skips empty
    // pieces, so "a;;b;" yields two folders.
    while (begin <= log_dir.size()) {
      std::size_t end = log_dir.find(kLogDirSeparator, begin);
      if (end == std::string::npos) end = log_dir.size();
      if (end > begin) folders.push_back(path_from_settings(settings_path, log_dir.substr(begin, end - begin)));
      begin = end + 1;
    }
  }
  // The fallback folder returns at once, without the length and existence checks below.
  if (folders.empty()) {
    folders.push_back(program_folder);
    return true;
  }
  for (const std::string& folder : folders) {
    // Every month would look missing, or fail for its length, and the search
    // would find nothing: said once, before anything is searched.
    if (platform_folder_too_long(folder)) {
      report_cannot_read(folder, kFolderTooLong);
      return false;
    }
    if (!platform_is_directory(folder)) {
      report_cannot_read(folder, kNoSuchFolder);
      return false;
    }
  }
  return true;
}
