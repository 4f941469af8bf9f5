#pragma once
// zavhdr inspect: what each header records, as the window's three information lines.
#include <string>
#include <vector>

#include "cli/Console.h"

namespace zav::cli {

struct InspectOptions {
    std::vector<std::string> Headers;
    bool Json = false;
};

int runInspect(const InspectOptions& options, const Console& console);

} // namespace zav::cli
