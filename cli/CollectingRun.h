#pragma once
// The frame of a command that works through the files it is given (make, verify): the
// list of paths is opened before anything is printed, so that a list that cannot be
// opened is a usage error with no run begun; a list that fails part way is reported as
// a path that gave nothing, and the run then finishes with its summary.
#include "cli/ClipCollection.h"
#include "cli/Console.h"
#include "cli/NamedPaths.h"
#include "cli/TextOutput.h"

namespace zav::cli {

// `Run` is made from (options, console) and is the CollectedFiles of the walk; its
// finish() gives the exit status.
template <typename Run, typename Options>
int runCollecting(const Options& options, const Console& console, WantedFiles wanted)
{
    NamedPaths paths(options.Paths);
    if (const std::error_code error = paths.openList(options.List)) {
        reportError(console, options.List.File, "cannot open the list of paths: " + error.message());
        return UsageError;
    }
    Run run(options, console);
    collectFiles(paths, wanted, options.Recursive, run);
    if (const std::error_code error = paths.listError())
        run.error(options.List.File, "cannot read the list of paths: " + error.message());
    return run.finish();
}

} // namespace zav::cli
