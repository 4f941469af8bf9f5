#include "cli/MakeCommand.h"

#include <optional>

#include "medialist/ClipCollection.h"
#include "cli/CollectingRun.h"
#include "cli/JsonOutput.h"
#include "cli/ListedFolders.h"
#include "cli/MakeReport.h"
#include "cli/Progress.h"
#include "cli/TextOutput.h"
#include "header/MakeHeaders.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

// Makes each clip's header as the walk hands it out and says how it went at once; only
// the counts are kept.
class MakeRun final : public ReportingRun {
  public:
    MakeRun(const MakeOptions& options, const Console& console)
        : ReportingRun(console, options.Json, options.DryRun ? "checking clips" : "writing headers"),
          options_(options), generation_(options.DryRun ? GenerationMode::DryRun : GenerationMode::Write, files_)
    {
    }

    void namedClip(const std::string& path) override { make(path); }

    void folder(const FolderFiles& files) override
    {
        files_.remember(&files);
        for (const std::uint32_t clip : files.Clips)
            make(files.pathOf(clip));
        files_.remember(nullptr);
    }

    // A path that gave no clip counts for the exit status, not in the summary line.
    int finish()
    {
        finishOutput(summaryLine(counts_, options_.DryRun));
        return aPathFailed() || counts_.Failed != 0 ? SomethingFailed : AllSucceeded;
    }

  private:
    void make(const std::string& clip)
    {
        const HeaderResult result = generation_.make(clip);
        ++(result.Outcome == HeaderOutcome::Written ? counts_.Written : counts_.Failed);
        if (json_) {
            json_->add(jsonOf(result, options_.DryRun, console_));
        } else {
            progress_.beforeOutput();
            writeResultLine(console_.Out, result, options_.DryRun, console_);
        }
        progress_.advance();
    }

    const MakeOptions& options_;
    ListedFolders files_;
    HeaderGeneration generation_;
    MakeCounts counts_;
};

} // namespace

int runMake(const MakeOptions& options, const Console& console)
{
    return runCollecting<MakeRun>(options, console, WantedFiles::MediaClips);
}

} // namespace zav::cli
