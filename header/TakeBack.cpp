#include "header/TakeBack.h"

#include <algorithm>

#include "base/PathRules.h"

namespace zav {
namespace {

// The newest run that changed a clip, or is going on; a run that changed none has nothing
// to take back. The newest when no run did.
std::string lastRunThatChanged(platform::FileServices& files, const std::vector<std::string>& ids)
{
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        if (runIsGoing(files, *id))
            return *id;
        const JournalSummaryReading reading = readJournalSummary(files, *id);
        if (!reading.Summary || reading.Summary->ClipCount != 0 || reading.Summary->Undone)
            return *id;
    }
    return ids.back();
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
    const std::string chosenId = id.empty() ? lastRunThatChanged(files, ids) : id;
    if (runIsGoing(files, chosenId)) {
        chosen.Going = true;
        chosen.Problem = "run " + chosenId +
                         " is still going (a make in another window or terminal); take it back once it has ended";
        return chosen;
    }
    JournalReading reading = readJournal(files, chosenId);
    chosen.Run = std::move(reading.Run);
    chosen.Problem = std::move(reading.Problem);
    return chosen;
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

bool moveRunTo(JournalRun& run, const std::string& folder, platform::FileServices& files)
{
    if (files.statusOf(folder, platform::Links::Follow).Kind != platform::PathKind::Directory)
        return false;
    const PathRules rules = PathRules::host();
    const std::string from = topFolderOf(run);
    const std::string to = rules.withSeparator(platform::wholePathOf(folder));
    const auto moved = [&](std::string& path) { path.replace(0, from.size(), to); };
    for (std::string& each : run.Folders)
        moved(each);
    for (JournalClip& clip : run.Clips) {
        moved(clip.ListedPath);
        moved(clip.ZavPath);
        moved(clip.HeaderPath);
        // Another mount's numbers say nothing here: the clip is known as on a remounted card
        // (one whose size was not written down, by the header the run wrote).
        clip.IdentityLasts = false;
        clip.FolderIdentity = {};
    }
    return true;
}

TakenBack takeBack(const JournalRun& run, UndoMode mode, const UndoEvents& events, platform::FileServices& files)
{
    TakenBack taken;
    taken.Clips = undoRun(run, mode, files, events);
    // Fewer results than clips means a stop: 3 results for 5 clips leave 2 not seen to.
    taken.Stopped = taken.Clips.size() < run.Clips.size();
    if (mode == UndoMode::DryRun)
        return taken;
    // A run whose journal is damaged may hold clips past the damage: it is never undone whole.
    const bool whole =
        !taken.Stopped && countsOf(taken.Clips).Skipped == 0 && run.Recorded != JournalRun::Record::Damaged;
    // Called for a partial undo too, with whole then false.
    taken.MarkError = markUndone(files, run.Id, whole);
    return taken;
}

} // namespace zav
