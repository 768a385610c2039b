// Where the month logs are: --dir as given (a relative one is taken from the
// working directory), else search.ini's log_dir (a relative one from the
// settings file's folder), else the program's folder.
#pragma once

#include <string>

// A path that search.ini names (log_dir, terms_file): as it is when absolute,
// else taken from the folder of the settings file at settings_path.
std::string path_from_settings(const std::string& settings_path, const std::string& value);

// The folder in folder; false after telling the user that a folder they named
// is not there, or that its path is too long for a month log's to fit.
bool logs_folder(const std::string& dir_option, const std::string& log_dir, const std::string& settings_path,
                 const std::string& program_folder, std::string& folder);
