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

// The manifest of a run that started at started (see utc_now_iso8601) and
// ended now with exit_status.
Manifest manifest_of_run(const std::string& started, const ShownRun& shown, const std::vector<LogResult>& months,
                         int exit_status);
