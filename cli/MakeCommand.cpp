#include "cli/MakeCommand.h"

#include <optional>

#include "cli/ClipCollection.h"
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
class MakeRun final : public CollectedFiles {
  public:
    MakeRun(const MakeOptions& options, const Console& console)
        : options_(options), console_(console),
          generation_(options.DryRun ? GenerationMode::DryRun : GenerationMode::Write, files_), progress_(console)
    {
        progress_.begin(options.DryRun ? "checking clips" : "writing headers");
        if (options.Json)
            json_.emplace(console.Out);
    }

    void namedClip(const std::string& path) override { make(path); }

    void folder(const FolderFiles& files) override
    {
        const platform::FolderAnchor anchor(files.Prefix);
        files_.remember(&files);
        for (const std::uint32_t clip : files.Clips)
            make(files.pathOf(clip));
        files_.remember(nullptr);
    }

    // A path that gave no clip counts for the exit status, not in the summary line.
    void error(const std::string& path, const std::string& reason) override
    {
        collectionFailed_ = true;
        progress_.beforeOutput();
        reportError(console_, path, reason);
        if (json_)
            json_->add({{"path", path}, {"outcome", "error"}, {"error", reason}});
    }

    int finish()
    {
        progress_.finish();
        if (json_)
            json_->finish();
        else
            console_.Out << summaryLine(counts_, options_.DryRun) << '\n';
        return collectionFailed_ || counts_.Failed != 0 ? SomethingFailed : AllSucceeded;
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
    const Console& console_;
    ListedFolders files_;
    HeaderGeneration generation_;
    Progress progress_;
    std::optional<JsonArrayWriter> json_;
    MakeCounts counts_;
    bool collectionFailed_ = false;
};

} // namespace

int runMake(const MakeOptions& options, const Console& console)
{
    return runCollecting<MakeRun>(options, console, WantedFiles::MediaClips);
}

} // namespace zav::cli
