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

// Makes each clip's header as the walk hands it out, and says how it went once the run
// has settled, after every batch of clips and at the end, so that "written" is said only
// of what is on the medium. Only the counts and one batch are kept.
class MakeRun final : public ReportingRun {
  public:
    MakeRun(const MakeOptions& options, const Console& console)
        : ReportingRun(console, options.Json, options.DryRun ? "checking clips" : "writing headers"), options_(options),
          generation_(options.DryRun ? GenerationMode::DryRun : GenerationMode::Write, files_)
    {
    }

    void namedClip(const std::string& path) override { make(path); }

    // What came before a path that gave nothing is reported before it.
    void error(const std::string& path, const std::string& reason) override
    {
        settle();
        ReportingRun::error(path, reason);
    }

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
        settle();
        finishOutput(summaryLine(counts_, options_.DryRun));
        return aPathFailed() || counts_.Failed != 0 ? SomethingFailed : AllSucceeded;
    }

  private:
    // Enough for one sync to cost little per clip, few enough to keep memory small and
    // the lines coming.
    static constexpr std::size_t batch = 4096;

    void make(const std::string& clip)
    {
        made_.push_back(generation_.make(clip));
        progress_.advance();
        if (made_.size() == batch)
            settle();
    }

    void settle()
    {
        generation_.settle(made_);
        for (const HeaderResult& result : made_) {
            ++(result.Outcome == HeaderOutcome::Written ? counts_.Written : counts_.Failed);
            if (json_) {
                json_->add(jsonOf(result, options_.DryRun, console_));
            } else {
                progress_.beforeOutput();
                writeResultLine(console_.Out, result, options_.DryRun, console_);
            }
        }
        made_.clear();
    }

    const MakeOptions& options_;
    ListedFolders files_;
    HeaderGeneration generation_;
    std::vector<HeaderResult> made_; // since the run last settled
    MakeCounts counts_;
};

} // namespace

int runMake(const MakeOptions& options, const Console& console)
{
    return runCollecting<MakeRun>(options, console, WantedFiles::MediaClips);
}

} // namespace zav::cli
