// Where the month logs are: the folders of --dir as given, in order (a
// relative one is taken from the working directory), else those of
// search.ini's log_dir, separated by ";" (a relative one from the settings
// file's folder), else the program's folder. Each folder is one server's.
#pragma once

#include <string>
#include <vector>

// A path that search.ini names (log_dir, terms_file): as it is when absolute,
// else taken from the folder of the settings file at settings_path.
std::string path_from_settings(const std::string& settings_path, const std::string& value);

// The folders in folders, in order, at least one; false after telling the
// user that a folder they named is not there, or that its path is too long
// for a month log's to fit. Nothing has been searched then.
bool logs_folders(const std::vector<std::string>& dir_options, const std::string& log_dir,
                  const std::string& settings_path, const std::string& program_folder,
                  std::vector<std::string>& folders);
