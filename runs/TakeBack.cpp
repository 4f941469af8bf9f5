#include "runs/TakeBack.h"

#include <algorithm>

#include "base/PathRules.h"

namespace zav {
namespace {

// The run of `id`, read for undo, unless it is still going: that is asked first, so that
// a journal is never read while its run may still add to it.
RunToUndo runToUndo(platform::FileServices& files, const std::string& id)
{
    RunToUndo chosen;
    if (runIsGoing(files, id)) {
        chosen.Going = true;
        chosen.Problem =
            "run " + id + " is still going (a make in another window or terminal); take it back once it has ended";
        return chosen;
    }
    JournalForUndoReading reading = readJournalForUndo(files, id);
    chosen.Run = std::move(reading.Journal);
    chosen.Problem = std::move(reading.Problem);
    return chosen;
}

} // namespace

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
        chosen.NoneKept = true;
        chosen.Problem = "no run of make is kept";
        return chosen;
    }
    if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) {
        chosen.Unknown = true;
        chosen.Problem = "no kept run is called " + id;
        return chosen;
    }
    if (!id.empty())
        return runToUndo(files, id);
    // The newest run that changed a clip, or is going on: a run that changed none has
    // nothing to take back. The newest when no run did.
    for (auto each = ids.rbegin(); each != ids.rend(); ++each) {
        chosen = runToUndo(files, *each);
        if (chosen.Going || !chosen.Run || chosen.Run->Run.ClipCount != 0 || chosen.Run->Run.Undone)
            return chosen;
    }
    return runToUndo(files, ids.back());
}

std::vector<std::string> missingFoldersOf(const JournalSummary& run, platform::FileServices& files)
{
    std::vector<std::string> missing;
    for (const std::string& folder : run.Folders)
        if (files.statusOf(folder, platform::Links::Follow).Kind == platform::PathKind::Missing)
            missing.push_back(folder);
    return missing;
}

std::string topFolderOf(const JournalSummary& run)
{
    if (run.Folders.empty())
        return {};
    const PathRules rules = PathRules::host();
    std::string top = run.Folders.front();
    for (const std::string& folder : run.Folders)
        while (!top.empty() && !folder.starts_with(top))
            top = rules.directoryPart(top.substr(0, top.size() - 1));
    return top;
}

std::optional<FolderMove> moveOf(const JournalSummary& run, const std::string& folder, platform::FileServices& files)
{
    if (files.statusOf(folder, platform::Links::Follow).Kind != platform::PathKind::Directory)
        return std::nullopt;
    return FolderMove{topFolderOf(run), PathRules::host().withSeparator(files.wholePathOf(folder))};
}

void FolderMove::apply(JournalClip& clip) const
{
    const auto moved = [this](std::string& path) { path.replace(0, From.size(), To); };
    moved(clip.ListedPath);
    moved(clip.ZavPath);
    moved(clip.HeaderPath);
    // Another mount's numbers say nothing here: the clip is known as on a remounted card
    // (one whose size was not written down, by the header the run wrote).
    clip.IdentityEndures = false;
    clip.FolderIdentity = {};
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
    if (mode == UndoMode::DryRun)
        return taken;
    // A run whose journal is damaged may hold clips past the damage: it is never undone whole.
    const bool whole = !taken.Stopped && !taken.ReadError && taken.Counts.Skipped == 0 &&
                       journal.Run.Recorded != JournalRun::Record::Damaged;
    taken.MarkError = markUndone(files, journal.Run.Id, whole);
    return taken;
}

} // namespace zav
