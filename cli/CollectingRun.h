#pragma once
// The frame of a command that works through the files it is given (make, verify): the
// list of paths is opened before anything is printed, so that a list that cannot be
// opened is a usage error with no run begun; a list that fails part way is reported as
// a path that gave nothing, and the run then finishes with its summary. A list given up
// as no list of paths (an endless entry) ends with the summary too, as a usage error.
#include <optional>
#include <string>

#include "medialist/ClipCollection.h"
#include "cli/Console.h"
#include "cli/JsonOutput.h"
#include "cli/NamedPaths.h"
#include "cli/Progress.h"
#include "cli/TextOutput.h"
#include "platform/FileServices.h"

namespace zav::cli {

// What such a command's run reports through: the progress line, the JSON array when one
// is asked for, and the paths that gave nothing, each reported at once on standard error
// (and in the JSON), which fails the run whatever else it found.
class ReportingRun : public CollectedFiles {
  public:
    // `gaveNothing` says what a path that failed did not give ("gave no clip").
    ReportingRun(const Console& console, bool json, std::string step, std::string gaveNothing);

    void error(const std::string& path, const std::string& reason) override;
    void listing(const std::string& folder) override { progress_.listing(folder); }

  protected:
    // Ends the output: the JSON array closed, or else the summary line printed, with the
    // paths that gave nothing counted after it, so that the summary says why the run
    // failed ("0 headers written, 0 failed; 1 path gave no clip").
    void finishOutput(const std::string& summary);
    bool aPathFailed() const { return pathsFailed_ != 0; }

    const Console& console_;
    Progress progress_;
    std::optional<JsonArrayWriter> json_;

  private:
    std::string gaveNothing_;
    std::size_t pathsFailed_ = 0;
};

// `Run` is made from (options, console, files) and is the CollectedFiles of the walk,
// which reaches every file through `files`; its finish() gives the exit status.
template <typename Run, typename Options>
int runCollecting(const Options& options, const Console& console, WantedFiles wanted,
                  platform::FileServices& files = platform::hostFileServices())
{
    NamedPaths paths(options.Paths);
    if (const std::string problem = paths.openList(options.List, console.In); !problem.empty()) {
        reportError(console, options.List.File, problem);
        return UsageError;
    }
    Run run(options, console, files);
    ClipCollector collector(wanted, options.Recursive, run, files);
    collectFiles(paths, collector);
    if (const std::error_code error = paths.listError())
        run.error(options.List.File, "cannot read the list of paths: " + error.message());
    // A list given up part way is a wrong list: what it gave is done and summed up.
    if (!paths.listFault().empty()) {
        run.error(options.List.File, paths.listFault());
        run.finish();
        return UsageError;
    }
    return run.finish();
}

} // namespace zav::cli
