// Every setting of a run, one row each, in the order of the usage: its
// search.ini key, its command-line options, its default, how many characters
// it keeps, how its text is read into RunSettings and what problem a text it
// rejects is, how the manifest shows it, and its lines of the usage. The
// options parser, the settings reader, the manifest's settings and --help all
// read this table, so a new setting is one row here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/settings.h"

// What a command-line option does.
enum class OptionKind {
  value,  // its value becomes its row's key's, in place of the file's
  flag,   // takes no value; its row's key gets the option's fixed value
  slots,  // each one fills the next of its row's keys (search1, search2, ...); the first empties them all
  path,   // its value is one of the run's paths (RunPath), apart from the keys
  help,   // takes no value; the usage is shown
};

// What separates the folders of log_dir, each another server's.
constexpr char kLogDirSeparator = ';';

// The paths a run is given on the command line only.
enum class RunPath { none, dir, config, output, manifest, hits };

struct SettingOption {
  const char* name;  // e.g. "--from-id"; nullptr: no option
  OptionKind kind;
  const char* fixed;  // a flag's value
};

// A run as the manifest shows it: its settings, and the paths it used.
struct ShownRun {
  const RunSettings& run;
  const std::string& settings_file;  // the settings file's path
  const std::string& log_dir;        // the folder of the logs searched, as given
  const std::string& output;         // --output's path; empty for standard output
  // The folders searched after log_dir, as given; nullptr or empty for none.
  // The manifest shows all the folders then, separated by ";".
  const std::vector<std::string>* more_log_dirs = nullptr;
};

struct SettingRow {
  // The name the manifest shows it by (nullptr: not shown), which is also its
  // search.ini key when in_file. With slots > 1 the names are name1 ... nameN.
  const char* name;
  bool in_file;
  int slots;                  // how many keys of this name; 1 but for search1..search9
  const char* default_value;  // when neither the file nor the command line gives it
  std::size_t capacity;       // its values keep capacity - 1 characters
  bool makes_task;            // a value that is not empty (the first slot's) is a task to search for
  SettingsProblem problem;    // told when parse rejects a text; none: every text is taken
  // Reads the text of key slot (0 based) into run; false: the text is rejected.
  // Called in the order of settings_problems() for rows with a problem, which
  // may rely on the rows checked before them, then in table order. nullptr:
  // the text is kept as it is, in text.
  bool (*parse)(const std::string& text, int slot, RunSettings& run);
  // The manifest's text; nullptr: text's, or nothing when name is nullptr.
  std::string (*shown)(const ShownRun& shown, int slot);
  std::string SearchSettings::*text;  // where the text is kept as written; nullptr: elsewhere
  // The row's piece of the announcement, after the search strings, when its
  // text is not empty: a printf format with the text as %s. nullptr: none.
  const char* announced;
  bool filters_records;  // a text that is not empty lets only the records through that its filter passes
  SettingOption options[2];
  RunPath path;       // for an option of kind path
  const char* usage;  // its lines of the usage; nullptr when the row before carries them
};

struct ProblemMessage {
  SettingsProblem problem;
  const char* message;  // printf format: the rejected text as %s (nothing_to_search has none)
};

// A fixed table seen as a range.
template <typename T>
struct TableView {
  const T* first;
  const T* last;
  const T* begin() const { return first; }
  const T* end() const { return last; }
};

TableView<SettingRow> setting_rows();

// Every settings problem but none and its message, in the order the reader
// checks them and the user is told of the first.
TableView<ProblemMessage> settings_problems();

// The message of a settings problem (not none).
const char* settings_message(SettingsProblem problem);

// The name of slot (0 based) of row: name, or nameN for a row of slots.
std::string setting_name(const SettingRow& row, int slot);

// Reads text into slot of row's setting in run (see SettingRow::parse).
bool read_setting(const SettingRow& row, const std::string& text, int slot, RunSettings& run);

// The manifest's text of slot of row's setting (see SettingRow::shown).
std::string shown_setting(const SettingRow& row, const ShownRun& shown, int slot);
