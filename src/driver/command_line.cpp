#include "driver/command_line.h"

#include <cstddef>

#include "settings/setting_keys.h"

namespace {

const char kUsageEnd[] = "Exit status: 0 when the search ran, 1 on an error.\n";

const struct {
  CommandLineProblem problem;
  const char* message;
} kProblems[] = {
    {CommandLineProblem::missing_value, "option %s needs a value\n"},
    {CommandLineProblem::unexpected_value, "option %s takes no value\n"},
    {CommandLineProblem::too_many_searches, "too many search strings: %s is given more than %d times\n"},
};

struct Found {
  const SettingRow* row = nullptr;
  const SettingOption* option = nullptr;
};

Found find_option(const std::string& name) {
  for (const SettingRow& row : setting_rows()) {
    for (const SettingOption& option : row.options) {
      if (option.name != nullptr && name == option.name) return {&row, &option};
    }
  }
  return {};
}

std::string& path_of(CommandLine& line, RunPath path) {
  switch (path) {
    case RunPath::dir: return line.dir;
    case RunPath::config: return line.config;
    case RunPath::output: return line.output;
    case RunPath::hits: return line.hits;
    case RunPath::none:
    case RunPath::manifest: break;
  }
  return line.manifest;
}

bool takes_value(OptionKind kind) { return kind != OptionKind::flag && kind != OptionKind::help; }

// Gives the run what the option found says; false when the line has a problem.
bool apply(CommandLine& line, const Found& found, const std::string& value, int& searches) {
  const SettingRow& row = *found.row;
  switch (found.option->kind) {
    case OptionKind::help: line.help = true; return true;
    case OptionKind::flag: line.overrides[row.name] = found.option->fixed; return true;
    case OptionKind::value: line.overrides[row.name] = value; return true;
    case OptionKind::path:
      // An empty path would read as no path at all.
      if (value.empty()) line.problem = CommandLineProblem::missing_value;
      // --dir again names another folder to search.
      if (row.path == RunPath::dir && !line.dir.empty()) {
        line.more_dirs.push_back(value);
        break;
      }
      path_of(line, row.path) = value;
      break;
    case OptionKind::slots:
      if (searches == row.slots) {
        line.problem = CommandLineProblem::too_many_searches;
        break;
      }
      // The first one takes the place of every slot of the file.
      for (int slot = 0; searches == 0 && slot < row.slots; ++slot) line.overrides[setting_name(row, slot)] = "";
      line.overrides[setting_name(row, searches++)] = value;
      break;
  }
  return line.problem == CommandLineProblem::none;
}

// One way of saying what to find on the command line takes the place of the
// file's others, as --search takes the place of the file's strings; two ways
// given here are the reader's problem to tell.
void keep_one_way_to_find(CommandLine& line, bool strings) {
  const bool query = line.overrides.count("query") != 0;
  const bool terms = line.overrides.count("terms_file") != 0;
  if (!strings && !query && !terms) return;
  for (const SettingRow& row : setting_rows()) {
    const bool is_strings = row.options[0].name != nullptr && row.options[0].kind == OptionKind::slots;
    for (int slot = 0; is_strings && !strings && slot < row.slots; ++slot) line.overrides[setting_name(row, slot)] = "";
  }
  if (!query) line.overrides["query"] = "";
  if (!terms) line.overrides["terms_file"] = "";
}

}  // namespace

std::string usage_text() {
  std::string text;
  for (const SettingRow& row : setting_rows()) {
    if (row.usage != nullptr) text += row.usage;
  }
  return text + kUsageEnd;
}

const char* command_line_message(CommandLineProblem problem) {
  for (const auto& p : kProblems) {
    if (p.problem == problem) return p.message;
  }
  return "";
}

CommandLine parse_command_line(const std::vector<std::string>& texts) {
  CommandLine line;
  int searches = 0;
  for (std::size_t i = 1; i < texts.size(); ++i) {
    const std::string& argument = texts[i];
    const std::size_t equals = argument.find('=');
    const bool inline_value = equals != std::string::npos;
    const Found found = find_option(inline_value ? argument.substr(0, equals) : argument);
    if (found.option == nullptr) continue;
    const bool wants_value = takes_value(found.option->kind);
    // The value: after "=", or the next argument, whatever it holds.
    std::string value;
    if (inline_value && !wants_value) {
      line.problem = CommandLineProblem::unexpected_value;
    } else if (inline_value) {
      value = argument.substr(equals + 1);
    } else if (wants_value && i + 1 == texts.size()) {
      line.problem = CommandLineProblem::missing_value;
    } else if (wants_value) {
      value = texts[++i];
    }
    if (line.problem == CommandLineProblem::none && apply(line, found, value, searches)) continue;
    line.option = found.option->name;
    return line;
  }
  keep_one_way_to_find(line, searches > 0);
  return line;
}
