#include "cli/MakeCommand.h"

#include "cli/CollectingRun.h"
#include "cli/JsonOutput.h"
#include "cli/MakeReport.h"
#include "cli/Progress.h"
#include "cli/StopRequests.h"
#include "cli/TextOutput.h"
#include "runs/JournaledMake.h"
#include "runs/RunJournal.h"
#include "medialist/ClipCollection.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

// Hands the walk's clips to the run and reports each result as the run settles it, so
// that "written" is said only of what is on the medium. Only the counts are kept.
class MakeRun final : public ReportingRun {
  public:
    MakeRun(const MakeOptions& options, const Console& console, platform::FileServices&)
        : ReportingRun(console, options.Json, options.DryRun ? "checking clips" : "writing headers", "gave no clip"),
          options_(options),
          run_(options.DryRun ? MakeRunKind::DryRun : MakeRunKind::Journaled, "zavhdr make", events())
    {
        if (const std::error_code error = run_.start())
            reportJournalError();
    }

    void namedClip(const std::string& path) override
    {
        progress_.addToTotal(1);
        ++listed_;
        run_.named(path);
    }
    void folder(const FolderFiles& files) override
    {
        progress_.addToTotal(files.Clips.size());
        listed_ += files.Clips.size();
        run_.folder(files);
        if (run_.journalError())
            reportJournalError();
    }
    bool wantsMore() const override { return !run_.stopped(); }

    // What came before a path that gave nothing is reported before it.
    void error(const std::string& path, const std::string& reason) override
    {
        run_.settle();
        ReportingRun::error(path, reason);
    }

    int finish()
    {
        run_.finish();
        if (run_.journalError())
            reportJournalError();
        std::string stopped = run_.journalError() ? "; stopped: the journal could not be written"
                              : stop_.requested() ? "; stopped before the end, as asked"
                                                  : "";
        if (run_.mediumFull())
            stopped = fullMediumNotice();
        finishOutput(summaryLine(counts_, options_.DryRun) + stopped);
        if (const int stopped = stop_.exitStatus())
            return stopped;
        return run_.journalError() || aPathFailed() || counts_.Failed != 0 ? SomethingFailed : AllSucceeded;
    }

  private:
    // The clips listed so far and not made, once the medium had no room left.
    std::string fullMediumNotice() const
    {
        const std::size_t done = counts_.Written + counts_.AlreadyRight + counts_.Failed;
        const std::size_t left = listed_ > done ? listed_ - done : 0;
        const std::string rest = left == 0 ? std::string("the rest") : counted(left, "clip", "clips") + " listed";
        return options_.DryRun ? "; would stop there: the disk would be full, and " + rest + " would not be done"
                               : "; stopped: the disk is full, so " + rest +
                                     " were not done (the clips done stay done, and undo takes them back)";
    }

    MakeRunEvents events()
    {
        MakeRunEvents events;
        events.Made = [this](const HeaderResult& result) { report(result); };
        events.GoOn = [this](const MakeProgress& made) {
            showProgress(made);
            return !stop_.requested();
        };
        events.Waiting = [this](const std::string& folder) { waiting_.say(folder); };
        return events;
    }

    // A real run looks at a batch of clips for its journal, then makes them: the line
    // says which it is doing, by what moved since it was last asked.
    void showProgress(const MakeProgress& made)
    {
        if (options_.DryRun) {
            progress_.at("checking clips", made.Made);
            return;
        }
        if (made.Made > shown_.Made)
            looking_ = false;
        else if (made.Looked > shown_.Looked)
            looking_ = true;
        shown_ = made;
        progress_.at(looking_ ? "looking at clips" : "writing headers", looking_ ? made.Looked : made.Made);
    }

    void report(const HeaderResult& result)
    {
        ++(result.Outcome == HeaderOutcome::Written        ? counts_.Written
           : result.Outcome == HeaderOutcome::AlreadyRight ? counts_.AlreadyRight
                                                           : counts_.Failed);
        const auto hold = progress_.forResults();
        if (json_)
            json_->add(jsonOf(result, options_.DryRun, console_));
        else
            writeResultLine(console_.Out, result, options_.DryRun, console_);
    }

    // Said once, after what came before it.
    void reportJournalError()
    {
        if (journalReported_)
            return;
        journalReported_ = true;
        const auto hold = progress_.forErrors();
        reportError(console_, journalFolder(platform::hostFileServices()),
                    "cannot write the journal of this run (" + run_.journalError().message() +
                        "); the run stops here, and no more clips are changed");
    }

    const MakeOptions& options_;
    StopRequests stop_;
    WaitingNotice waiting_{console_, progress_};
    JournaledMake run_;
    MakeCounts counts_;
    std::size_t listed_ = 0;
    MakeProgress shown_;
    bool looking_ = true;
    bool journalReported_ = false;
};

} // namespace

int runMake(const MakeOptions& options, const Console& console)
{
    return runCollecting<MakeRun>(options, console, WantedFiles::MediaClips);
}

} // namespace zav::cli
