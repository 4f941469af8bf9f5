#pragma once
// How the results of header generation read on the command line, as text and as JSON.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/Console.h"
#include "header/MakeHeaders.h"

namespace zav::cli {

// "PATH: renamed to a.zav, header a.zav_hdr written", or why not.
std::string resultLine(const HeaderResult& result, bool dryRun, const Console& console);
// "3 headers written, 1 failed".
std::string summaryLine(const std::vector<HeaderResult>& results, bool dryRun);

nlohmann::ordered_json jsonOf(const HeaderResult& result, bool dryRun, const Console& console);

} // namespace zav::cli
