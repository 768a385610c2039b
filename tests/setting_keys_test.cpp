// The table of settings against its readers: every key is read from the file
// and from the command line and shown in the manifest, every option is in the
// usage and does what its row says, the problems are told in their order.
#include "settings/setting_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/manifest_record.h"
#include "support/fixture.h"

namespace {

// For each key: a text that is not its default, and how the manifest shows it.
struct KeyCase {
  const char* key;
  const char* text;
  const char* shown;
};

const KeyCase kKeys[] = {
    {"start_time", "2007_3", "2007_03"},
    {"end_time", "2008_1", "2008_01"},
    {"search1", "one", "one"},
    {"search2", "two", "two"},
    {"search3", "three", "three"},
    {"search4", "four", "four"},
    {"search5", "five", "five"},
    {"search6", "six", "six"},
    {"search7", "seven", "seven"},
    {"search8", "eight", "eight"},
    {"search9", "nine", "nine"},
    {"multi_search", "OR", "or"},
    {"query", "bonus* AND NOT lunch", "bonus* AND NOT lunch"},
    {"terms_file", "lexicon.txt", "lexicon.txt"},
    {"search_id", "12", "12"},
    {"from_id", "1042", "1042"},
    {"to_id", "2001", "2001"},
    {"conf_id", "7", "7"},
    {"room", "Weekly", "Weekly"},
    {"since", "2007-03-02", "2007-03-02"},
    {"until", "2007-12-31 10:00", "2007-12-31 10:00"},
    {"ignore_case", "Yes", "yes"},
    {"format", "JSONL", "jsonl"},
    {"context", "12", "12"},
    {"progress", "no", "no"},
    {"color", "Never", "never"},
    {"utc_offset", "+0930", "+09:30"},
    {"log_dir", "logs", nullptr},  // shown: the folder searched
};

const KeyCase* key_case(const std::string& key) {
  for (const KeyCase& c : kKeys) {
    if (key == c.key) return &c;
  }
  return nullptr;
}

std::map<std::string, std::string> shown_settings(const RunSettings& run) {
  const std::string settings_file = "s.ini";
  const std::string folder = "the folder";
  const std::string output = "out.txt";
  const ShownRun shown{run, settings_file, folder, output};
  std::map<std::string, std::string> out;
  for (const auto& setting : manifest_settings(shown)) {
    EXPECT_TRUE(out.emplace(setting.first, setting.second).second) << "shown twice: " << setting.first;
  }
  return out;
}

SettingsReading read_file(const Fixture& f, const std::string& ini) {
  f.write("keys.ini", ini);
  SettingsFile file;
  std::string reason;
  EXPECT_EQ(file.open((f.dir() / "keys.ini").string(), reason), OpenStatus::opened) << reason;
  return read_search_settings(file);
}

// Every key of the table, from the file and from the command line's overrides
// alike, reaches the settings and the manifest shows what was read.
TEST(SettingKeys, EveryKeyIsReadAndShown) {
  std::string ini = "[Config]\n";
  SettingOverrides overrides;
  std::size_t keys = 0;
  for (const SettingRow& row : setting_rows()) {
    for (int slot = 0; row.in_file && slot < row.slots; ++slot) {
      const std::string key = setting_name(row, slot);
      const KeyCase* c = key_case(key);
      ASSERT_NE(c, nullptr) << "a key without a case here: " << key;
      ini += key + "=" + c->text + "\n";
      overrides[key] = c->text;
      ++keys;
    }
  }
  EXPECT_EQ(keys, std::size(kKeys)) << "a case here without a key in the table";
  Fixture f;
  const SettingsReading from_file = read_file(f, ini);
  SettingsFile none;
  const SettingsReading from_line = read_search_settings(none, overrides);
  for (const SettingsReading* reading : {&from_file, &from_line}) {
    // Strings, a query and a lexicon at once: every value is read, and then
    // told as one problem.
    ASSERT_EQ(reading->problem, SettingsProblem::mixed_ways) << reading->text;
    EXPECT_EQ(reading->settings.log_dir, "logs");
    const std::map<std::string, std::string> shown = shown_settings(reading->settings);
    for (const KeyCase& c : kKeys) {
      SCOPED_TRACE(c.key);
      ASSERT_EQ(shown.count(c.key), 1u);
      EXPECT_EQ(shown.at(c.key), c.shown != nullptr ? c.shown : "the folder");
    }
    EXPECT_EQ(shown.at("settings_file"), "s.ini");
    EXPECT_EQ(shown.at("output"), "out.txt");
    EXPECT_EQ(shown.count("log_dir_absolute"), 1u);
  }
}

// Values are cut at 511 characters, search_id at 255, in the file.
TEST(SettingKeys, EveryKeyKeepsItsCapacity) {
  const std::string long_text(600, 'x');
  std::string ini = "[Config]\nstart_time=2007_01\nend_time=2007_01\n";
  for (const char* key : {"search1", "search9", "search_id", "from_id", "to_id", "conf_id", "room", "log_dir"}) {
    ini += std::string(key) + "=" + long_text + "\n";
  }
  Fixture f;
  const SettingsReading r = read_file(f, ini);
  ASSERT_EQ(r.problem, SettingsProblem::none);
  const SearchSettings& s = r.settings.search;
  const struct {
    const char* what;
    std::size_t size;
    std::size_t kept;
  } cases[] = {{"search1", s.search_strings[0].size(), 511},
               {"search9", s.search_strings[8].size(), 511},
               {"search_id", s.search_id.size(), 255},
               {"from_id", s.from_id.size(), 511},
               {"to_id", s.to_id.size(), 511},
               {"conf_id", s.conf_id.size(), 511},
               {"room", s.room.size(), 511},
               {"log_dir", r.settings.log_dir.size(), 511}};
  for (const auto& c : cases) EXPECT_EQ(c.size, c.kept) << c.what;
}

// Every value rejected at once: the problems come one at a time, in this
// order, as each value in turn is set right.
TEST(SettingKeys, ProblemsAreToldInTheirOrder) {
  const struct {
    const char* key;
    const char* good;
    SettingsProblem problem;
    const char* message;
  } cases[] = {
      {"since", "2007-01-02", SettingsProblem::invalid_since_time, "invalid since time: %s\n"},
      {"until", "2007-01-03", SettingsProblem::invalid_until_time, "invalid until time: %s\n"},
      {"start_time", "2007_01", SettingsProblem::invalid_start_time, "invalid start time: %s\n"},
      {"end_time", "2007_01", SettingsProblem::invalid_end_time, "invalid end time: %s\n"},
      {"format", "csv", SettingsProblem::invalid_format, "invalid format: %s\n"},
      {"ignore_case", "no", SettingsProblem::invalid_ignore_case, "invalid ignore_case: %s\n"},
      {"context", "3", SettingsProblem::invalid_context, "invalid context: %s\n"},
      {"progress", "yes", SettingsProblem::invalid_progress, "invalid progress: %s\n"},
  };
  SettingOverrides overrides;
  for (const auto& c : cases) overrides[c.key] = "bad";
  // Nothing to search for once the time filters are gone too.
  const SettingsFile none;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const SettingsReading r = read_search_settings(none, overrides);
    EXPECT_EQ(r.problem, c.problem);
    EXPECT_EQ(r.text, "bad");
    EXPECT_STREQ(settings_message(r.problem), c.message);
    overrides[c.key] = c.good;
  }
  overrides["since"] = "";
  overrides["until"] = "";
  const SettingsReading r = read_search_settings(none, overrides);
  EXPECT_EQ(r.problem, SettingsProblem::nothing_to_search);
  EXPECT_STREQ(settings_message(r.problem), "no id or string specified\n");
}

// Each problem a row can have is in the order of problems once, and each row's
// problem is its own.
TEST(SettingKeys, EveryRowProblemIsInTheOrderOnce) {
  std::multiset<SettingsProblem> ordered;
  for (const ProblemMessage& p : settings_problems()) {
    ordered.insert(p.problem);
    EXPECT_NE(p.message, nullptr);
  }
  std::set<SettingsProblem> rows;
  for (const SettingRow& row : setting_rows()) {
    if (row.problem == SettingsProblem::none) continue;
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(rows.insert(row.problem).second) << "two rows tell one problem";
    EXPECT_EQ(ordered.count(row.problem), 1u);
    EXPECT_TRUE(row.in_file && row.slots == 1) << "a problem row is one key of the file";
  }
  EXPECT_EQ(ordered.count(SettingsProblem::none), 0u);
}

// Every option of the table is in the usage, and the command line gives its
// row what the row says: a value or a flag's fixed value to the key, a path
// to the path.
TEST(SettingKeys, EveryOptionIsInTheUsageAndReachesItsRow) {
  const std::string usage = usage_text();
  for (const SettingRow& row : setting_rows()) {
    for (const SettingOption& option : row.options) {
      if (option.name == nullptr) continue;
      SCOPED_TRACE(option.name);
      EXPECT_NE(usage.find(option.name), std::string::npos);
      const bool takes_value = option.kind != OptionKind::flag && option.kind != OptionKind::help;
      std::vector<std::string> args = {"logsift", option.name};
      if (takes_value) args.push_back("v");
      const CommandLine line = parse_command_line(args);
      EXPECT_EQ(line.problem, CommandLineProblem::none);
      EXPECT_EQ(line.help, option.kind == OptionKind::help);
      const std::map<RunPath, std::string> paths = {{RunPath::dir, line.dir},
                                                    {RunPath::config, line.config},
                                                    {RunPath::output, line.output},
                                                    {RunPath::manifest, line.manifest}};
      for (const auto& path : paths) EXPECT_EQ(path.second, path.first == row.path ? "v" : "") << int(path.first);
      switch (option.kind) {
        case OptionKind::value:
          EXPECT_EQ(line.overrides.at(row.name), "v");
          // A way of saying what to find empties the file's other ways.
          for (const auto& other : line.overrides) {
            if (other.first != row.name) {
              EXPECT_EQ(other.second, "") << other.first;
            }
          }
          break;
        case OptionKind::flag: EXPECT_EQ(line.overrides, (SettingOverrides{{row.name, option.fixed}})); break;
        case OptionKind::slots:
          EXPECT_EQ(line.overrides.at(setting_name(row, 0)), "v");
          for (const auto& other : line.overrides) {
            if (other.first != setting_name(row, 0)) {
              EXPECT_EQ(other.second, "") << other.first;
            }
          }
          EXPECT_EQ(line.overrides.count("query") + line.overrides.count("terms_file"), 2u);
          break;
        case OptionKind::path:
          EXPECT_NE(row.path, RunPath::none);
          EXPECT_TRUE(line.overrides.empty());
          break;
        case OptionKind::help: EXPECT_TRUE(line.overrides.empty()); break;
      }
    }
  }
}

// A flag's fixed value is one its key reads without a problem.
TEST(SettingKeys, EveryFlagValueIsAccepted) {
  for (const SettingRow& row : setting_rows()) {
    for (const SettingOption& option : row.options) {
      if (option.name == nullptr || option.kind != OptionKind::flag) continue;
      SCOPED_TRACE(option.name);
      RunSettings run;
      EXPECT_TRUE(row.parse(option.fixed, 0, run));
    }
  }
}

// A record filter alone is a task, makes the scan filter the records, and is
// named in the announcement.
TEST(SettingKeys, EveryRecordFilterIsATaskAndAnnounced) {
  const std::map<std::string, std::string> kPieces = {{"from_id", ", from id x"}, {"to_id", ", to id x"},
                                                      {"conf_id", ", conf id x"}, {"room", ", room 'x'"},
                                                      {"since", ", since x"},     {"until", ", until x"}};
  std::size_t filters = 0;
  for (const SettingRow& row : setting_rows()) {
    if (!row.filters_records) continue;
    SCOPED_TRACE(row.name);
    ++filters;
    ASSERT_NE(row.text, nullptr);
    ASSERT_NE(row.announced, nullptr);
    EXPECT_TRUE(row.makes_task);
    SearchSettings s;
    EXPECT_FALSE(s.filters_records());
    s.*row.text = "x";
    EXPECT_TRUE(s.filters_records());
    ASSERT_EQ(kPieces.count(row.name), 1u);
    EXPECT_EQ(format_announcement(s),
              "Search instant message between 0000_00 and 0000_00" + kPieces.at(row.name) + "\n");
  }
  EXPECT_EQ(filters, kPieces.size());
}

// Each format's name reads back as that format.
TEST(SettingKeys, FormatNamesReadBack) {
  std::set<std::string> names;
  for (const OutputFormat format : {OutputFormat::text, OutputFormat::csv, OutputFormat::jsonl, OutputFormat::count}) {
    const std::string name = output_format_name(format);
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second);
    OutputFormat read = format == OutputFormat::text ? OutputFormat::csv : OutputFormat::text;
    EXPECT_TRUE(parse_output_format(name, read));
    EXPECT_EQ(read, format);
  }
}

}  // namespace
