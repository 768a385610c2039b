#include "driver/manifest_record.h"

#include "driver/driver.h"

namespace {
const char kManifestOk[] = "ok";
}  // namespace

std::vector<std::pair<std::string, std::string>> manifest_settings(const ShownRun& shown) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const SettingRow& row : setting_rows()) {
    if (row.name == nullptr || (row.shown == nullptr && row.text == nullptr)) continue;
    for (int slot = 0; slot < row.slots; ++slot)
      out.emplace_back(setting_name(row, slot), shown_setting(row, shown, slot));
  }
  return out;
}

void add_month_results(const std::vector<LogAudit>& months, Manifest& manifest) {
  for (const LogAudit& log : months) {
    if (!log.exists) {
      manifest.missing.push_back(log.name);
      continue;
    }
    manifest.files.push_back({log.name, log.bytes, log.sha256, log.records, log.matches,
                              log.cannot_read.empty() ? kManifestOk : log.cannot_read});
    manifest.matches += log.matches;
  }
}

Manifest manifest_of_run(const std::string& started, const ShownRun& shown, const std::vector<LogAudit>& months,
                         int exit_status) {
  Manifest manifest;
  manifest.started = started;
  manifest.finished = utc_now_iso8601();
  manifest.tool = version_line();
  manifest.tool.pop_back();  // its newline
  manifest.settings = manifest_settings(shown);
  add_month_results(months, manifest);
  manifest.exit_status = exit_status;
  return manifest;
}
