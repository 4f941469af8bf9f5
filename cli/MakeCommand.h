#pragma once
// zavhdr make: what the window's "add to list" then "make headers" do, for the clips
// named on the command line.
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/NamedPaths.h"

namespace zav::cli {

struct MakeOptions {
    std::vector<std::string> Paths;
    PathList List; // more paths, after those of the command line
    bool DryRun = false;
    bool Recursive = false;
    bool Json = false;
};

int runMake(const MakeOptions& options, const Console& console);

} // namespace zav::cli
