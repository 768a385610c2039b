/*
 * Builds a run's manifest from the start time the caller gives, the finish time and tool line
 * taken now, every shown setting by name, the month results and the exit status.
 */
#include "driver/manifest_record.h"

#include "driver/driver.h"

std::vector<std::pair<std::string, std::string>> manifest_settings(const ShownRun& shown) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const SettingRow& row : setting_rows()) {
    // Rows without a name, or with neither a shown nor a text form, give no entry.
    if (row.name == nullptr || (row.shown == nullptr && row.text == nullptr)) continue;
    for (int slot = 0; slot < row.slots; ++slot)
      out.emplace_back(setting_name(row, slot), shown_setting(row, shown, slot));
  }
  return out;
}

Manifest manifest_of_run(const std::string& started, const ShownRun& shown, const std::vector<LogResult>& months,
                         int exit_status) {
  Manifest manifest;
  manifest.started = started;
  manifest.finished = utc_now_iso8601();
  manifest.tool = version_line();
  manifest.tool.pop_back();  // its newline
  manifest.settings = manifest_settings(shown);
  manifest.logs = months;
  manifest.exit_status = exit_status;
  return manifest;
}
