#include "cli/MakeCommand.h"

#include <optional>
#include <unordered_set>

#include "base/PathRules.h"
#include "medialist/ClipCollection.h"
#include "cli/CollectingRun.h"
#include "cli/JsonOutput.h"
#include "cli/MakeReport.h"
#include "cli/Progress.h"
#include "cli/TextOutput.h"
#include "header/MakeHeaders.h"
#include "header/RunJournal.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

// Makes each clip's header as the walk hands it out, and says how it went once the run
// has settled, after every batch of clips and at the end, so that "written" is said only
// of what is on the medium. Only the counts and one batch are kept. A real run first
// writes down in its journal what it will do with each folder's clips (clips named one
// by one, a batch of them at a time), and stops where the journal cannot be written,
// before touching a clip.
class MakeRun final : public ReportingRun {
  public:
    MakeRun(const MakeOptions& options, const Console& console)
        : ReportingRun(console, options.Json, options.DryRun ? "checking clips" : "writing headers", "gave no clip"),
          options_(options), generation_(options.DryRun ? GenerationMode::DryRun : GenerationMode::Write),
          journal_(platform::hostFileServices())
    {
        if (!options.DryRun)
            goesOn(journal_.start("zavhdr make"));
    }

    void namedClip(const std::string& path) override
    {
        named_.push_back(path);
        if (named_.size() == namedBatch)
            makeNamed();
    }

    // What came before a path that gave nothing is reported before it.
    void error(const std::string& path, const std::string& reason) override
    {
        makeNamed();
        settle();
        ReportingRun::error(path, reason);
    }

    void folder(const FolderFiles& files) override
    {
        makeNamed();
        const auto clips =
            [&files](const std::function<void(const std::string&, const platform::FileIdentity&)>& each) {
                for (std::size_t clip = 0; clip < files.Clips.size(); ++clip)
                    each(files.pathOf(files.Clips[clip]), files.listedIdentityOf(clip));
            };
        // The headers the listing holds, folded: a clip whose header is not among them
        // gets a new one, as generation itself takes the listing.
        std::unordered_set<std::string> headers;
        const PathRules rules = PathRules::host();
        files.Names.forEach([&headers, &rules](std::string_view name, platform::PathKind) {
            if (sameButForAsciiCase(rules.extensionIn(name), ".zav_hdr"))
                headers.insert(foldAsciiCase(name));
        });
        const auto headerMayExist = [&headers, &rules](const std::string& headerPath) {
            return !headers.empty() &&
                   headers.count(foldAsciiCase(std::string_view(headerPath).substr(rules.fileNameStart(headerPath)))) !=
                       0;
        };
        if (!goesOn(journaled(clips, headerMayExist)))
            return;
        progress_.addToTotal(files.Clips.size());
        generation_.takeListing(files.Prefix, [&files](const std::function<void(std::string_view)>& each) {
            files.Names.forEach([&each](std::string_view name, platform::PathKind) { each(name); });
        });
        for (const std::uint32_t clip : files.Clips)
            make(files.pathOf(clip));
        generation_.takeListing({}, {});
    }

    int finish()
    {
        makeNamed();
        settle();
        journal_.finish();
        finishOutput(summaryLine(counts_, options_.DryRun) +
                     (stopped_ ? "; stopped: the journal could not be written" : ""));
        return stopped_ || aPathFailed() || counts_.Failed != 0 ? SomethingFailed : AllSucceeded;
    }

  private:
    // Enough for one sync to cost little per clip, few enough to keep memory small and
    // the lines coming.
    static constexpr std::size_t batch = 4096;
    static constexpr std::size_t namedBatch = 1024;

    std::error_code journaled(const RunJournal::EachClip& clips, const RunJournal::HeaderMayExist& headerMayExist = {})
    {
        return stopped_ || options_.DryRun ? std::error_code{} : journal_.record(clips, headerMayExist);
    }

    // True while the run may go on; the first failure is said once, after what came
    // before it, and stops the run.
    bool goesOn(const std::error_code& error)
    {
        if (error && !stopped_) {
            settle();
            progress_.beforeOutput();
            reportError(console_, journalFolder(platform::hostFileServices()),
                        "cannot write the journal of this run (" + error.message() +
                            "); the run stops here, and no more clips are changed");
            stopped_ = true;
        }
        return !stopped_;
    }

    void makeNamed()
    {
        if (named_.empty())
            return;
        const auto clips = [this](const std::function<void(const std::string&, const platform::FileIdentity&)>& each) {
            for (const std::string& clip : named_)
                each(clip, {});
        };
        if (goesOn(journaled(clips))) {
            progress_.addToTotal(named_.size());
            for (const std::string& clip : named_)
                make(clip);
        }
        named_.clear();
    }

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
    HeaderGeneration generation_;
    RunJournal journal_;
    std::vector<std::string> named_; // clips named one by one, not yet made
    bool stopped_ = false;           // the journal could not be written
    std::vector<HeaderResult> made_; // since the run last settled
    MakeCounts counts_;
};

} // namespace

int runMake(const MakeOptions& options, const Console& console)
{
    return runCollecting<MakeRun>(options, console, WantedFiles::MediaClips);
}

} // namespace zav::cli
