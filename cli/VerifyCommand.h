#pragma once
// zavhdr verify: whether every ZAV clip has the header that generation would write for
// it now, and whether any header has lost its clip.
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/NamedPaths.h"
#include "platform/FileServices.h"

namespace zav::cli {

struct VerifyOptions {
    std::vector<std::string> Paths;
    PathList List; // more paths, after those of the command line
    bool Recursive = false;
    bool Json = false;
};

// Every file is reached through `files`.
int runVerify(const VerifyOptions& options, const Console& console,
              platform::FileServices& files = platform::hostFileServices());

} // namespace zav::cli
