#include "cli/MakeCommand.h"

#include <algorithm>

#include "cli/ClipCollection.h"
#include "cli/JsonOutput.h"
#include "cli/MakeReport.h"
#include "cli/Progress.h"
#include "cli/TextOutput.h"
#include "header/MakeHeaders.h"

namespace zav::cli {
namespace {

// Each clip is measured once, when its header is made.
std::vector<HeaderResult> generate(const std::vector<std::string>& clips, GenerationMode mode, Progress& progress)
{
    progress.begin(mode == GenerationMode::DryRun ? "checking clips" : "writing headers", clips.size());
    HeaderGeneration run(mode);
    std::vector<HeaderResult> results;
    results.reserve(clips.size());
    for (const std::string& clip : clips) {
        results.push_back(run.make(clip));
        progress.advance();
    }
    return results;
}

} // namespace

int runMake(const MakeOptions& options, const Console& console)
{
    const CollectedFiles files = collectFiles(options.Paths, WantedFiles::MediaClips, options.Recursive);

    Progress progress(console);
    const std::vector<HeaderResult> results =
        generate(files.Clips, options.DryRun ? GenerationMode::DryRun : GenerationMode::Write, progress);
    progress.finish();

    for (const CollectionError& error : files.Errors)
        reportError(console, error.Path, error.Reason);
    if (options.Json) {
        nlohmann::ordered_json document = nlohmann::ordered_json::array();
        for (const CollectionError& error : files.Errors)
            document.push_back({{"path", error.Path}, {"outcome", "error"}, {"error", error.Reason}});
        for (const HeaderResult& result : results)
            document.push_back(jsonOf(result, options.DryRun, console));
        printJson(console.Out, document);
    } else {
        for (const HeaderResult& result : results)
            console.Out << resultLine(result, options.DryRun, console) << '\n';
        console.Out << summaryLine(results, options.DryRun) << '\n';
    }
    const bool allWritten = files.Errors.empty() && std::all_of(results.begin(), results.end(), [](const auto& r) {
                                return r.Outcome == HeaderOutcome::Written;
                            });
    return allWritten ? AllSucceeded : SomethingFailed;
}

} // namespace zav::cli
