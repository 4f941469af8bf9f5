#pragma once
// zavhdr verify: whether every ZAV clip has the header that generation would write for
// it now, and whether any header has lost its clip.
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/NamedPaths.h"

namespace zav::cli {

struct VerifyOptions {
    std::vector<std::string> Paths;
    PathList List; // more paths, after those of the command line
    bool Recursive = false;
    bool Json = false;
};

int runVerify(const VerifyOptions& options, const Console& console);

} // namespace zav::cli
