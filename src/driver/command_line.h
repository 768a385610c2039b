// The command line: long options only, each value given as "--name VALUE" or
// "--name=VALUE". An argument that is not an option is passed over, as are
// the names this program does not know, so that scripts that pass the program
// words of their own keep working. The values are kept by search.ini key, so
// that they take the place of the file's.
#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

enum class CommandLineProblem { none, missing_value, unexpected_value, too_many_searches };

struct CommandLine {
  bool help = false;
  SettingOverrides overrides;
  // The paths, as given; empty when not given.
  std::string dir;
  std::vector<std::string> more_dirs;  // each --dir after the first, in order: more servers' folders
  std::string config;
  std::string output;
  std::string manifest;
  std::string hits;

  CommandLineProblem problem = CommandLineProblem::none;
  std::string option;  // the option with the problem
};

// arguments as platform_arguments gives them, argv[0] first: UTF-8 text, paths
// included. Stops at the first problem.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The usage, newline included, made from the settings' rows in their order.
std::string usage_text();

// The printf format of a problem's message (not none): the option as %s, then
// kSearchSlots as %d for too_many_searches.
const char* command_line_message(CommandLineProblem problem);
