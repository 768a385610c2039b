// The manifest of a run, assembled from its settings and the scan's results
// for each month of its range.
#pragma once

#include <string>
#include <vector>

#include "output/manifest.h"
#include "search/month_scan.h"
#include "settings/setting_keys.h"

// Every setting of the run that the table's rows show, in their order, by
// name (slots as name1 ... nameN).
std::vector<std::pair<std::string, std::string>> manifest_settings(const ShownRun& shown);

// The scan's result for each month into the manifest: a log that was there in
// files (status "ok" or why it could not be read), one that was not in
// missing, and the sum of the matches.
void add_month_results(const std::vector<LogAudit>& months, Manifest& manifest);

// The manifest of a run that started at started (see utc_now_iso8601) and
// ended now with exit_status.
Manifest manifest_of_run(const std::string& started, const ShownRun& shown, const std::vector<LogAudit>& months,
                         int exit_status);
