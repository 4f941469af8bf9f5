#include "runs/TakeBack.h"

#include <algorithm>

#include "base/PathRules.h"
#include "journal/ClipsNewestFirst.h"

namespace zav {
namespace {

// The run of `id`, read for undo, unless it is still going: that is asked first, so that
// a journal is never read while its run may still add to it.
RunToUndo runToUndo(platform::FileServices& files, const std::string& id)
{
    RunToUndo chosen;
    if (runIsGoing(files, id)) {
        chosen.Verdict = UndoVerdict::Going;
        chosen.Problem =
            "run " + id + " is still going (a make in another window or terminal); take it back once it has ended";
        return chosen;
    }
    JournalForUndoReading reading = readJournalForUndo(files, id);
    chosen.Run = std::move(reading.Journal);
    chosen.Problem = std::move(reading.Problem);
    if (chosen.Run)
        chosen.Verdict =
            undoneBefore(chosen.Run->Run) == UndoneBefore::Whole ? UndoVerdict::AlreadyUndone : UndoVerdict::TakeBack;
    return chosen;
}

} // namespace

UndoReach reachOf(const JournalSummary& run)
{
    switch (run.Recorded) {
    case JournalSummary::Record::Complete:
        break;
    case JournalSummary::Record::Stopped:
        return UndoReach::UpToTheStop;
    case JournalSummary::Record::Damaged:
        return UndoReach::UpToTheDamage;
    }
    return UndoReach::Whole;
}

UndoneBefore undoneBefore(const JournalSummary& run)
{
    if (!run.Undone)
        return UndoneBefore::Nothing;
    return run.UndoneCompletely ? UndoneBefore::Whole : UndoneBefore::Part;
}

RunToUndo chooseRunToUndo(platform::FileServices& files, const std::string& id)
{
    RunToUndo chosen;
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(files, error);
    if (error) {
        chosen.Problem = "cannot list the kept runs: " + error.message();
        return chosen;
    }
    if (id.empty() && ids.empty()) {
        chosen.Verdict = UndoVerdict::NoneKept;
        chosen.Problem = "no run of make is kept";
        return chosen;
    }
    if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) {
        chosen.Verdict = UndoVerdict::Unknown;
        chosen.Problem = "no kept run is called " + id;
        return chosen;
    }
    if (!id.empty())
        return runToUndo(files, id);
    // The newest run that changed a clip, or is going on: a run that changed none has
    // nothing to take back. The newest when no run did, as it was read first.
    RunToUndo newest;
    for (auto each = ids.rbegin(); each != ids.rend(); ++each) {
        chosen = runToUndo(files, *each);
        if (chosen.Verdict == UndoVerdict::Going || !chosen.Run || chosen.Run->Run.ClipCount != 0 ||
            chosen.Run->Run.Undone)
            return chosen;
        if (each == ids.rbegin())
            newest = std::move(chosen);
    }
    return newest;
}

TakenBack takeBack(const JournalForUndo& journal, UndoMode mode, const UndoEvents& events,
                   platform::FileServices& files, const std::optional<FolderMove>& move)
{
    TakenBack taken;
    UndoEvents counting = events;
    counting.Done = [&](const ClipUndo& clip) {
        count(taken.Counts, clip);
        if (clip.skipped())
            taken.Skipped.push_back(clip);
        if (events.Done)
            events.Done(clip);
    };
    ClipsNewestFirst clips(files, journal);
    const UndoPass pass = undoClips(
        journal.Run,
        [&](JournalClip& clip) {
            if (!clips.next(clip))
                return false;
            if (move)
                move->apply(clip);
            return true;
        },
        mode, files, counting);
    taken.Seen = pass.Seen;
    taken.Stopped = pass.Stopped;
    taken.ReadError = clips.error();
    taken.Reach = reachOf(journal.Run);
    if (mode == UndoMode::DryRun)
        return taken;
    // A run whose journal is damaged may hold clips past the damage: it is never undone whole.
    taken.MarkError = markUndone(files, journal.Run.Id, taken.whole());
    return taken;
}

} // namespace zav
