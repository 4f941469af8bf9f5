#pragma once
// How the results of header generation read on the command line, as text and as JSON.
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/Console.h"
#include "generation/HeaderResult.h"

namespace zav::cli {

struct MakeCounts {
    std::size_t Written = 0;
    std::size_t AlreadyRight = 0;
    std::size_t Failed = 0;
};

// "PATH: renamed to a.zav, header a.zav_hdr written", or why not.
std::string resultLine(const HeaderResult& result, bool dryRun, const Console& console);
// The same, with its line break, on `out`.
void writeResultLine(std::ostream& out, const HeaderResult& result, bool dryRun, const Console& console);
// "3 headers written, 1 failed" (", 2 already right" between, where some were).
std::string summaryLine(const MakeCounts& counts, bool dryRun);

nlohmann::ordered_json jsonOf(const HeaderResult& result, bool dryRun, const Console& console);

} // namespace zav::cli
