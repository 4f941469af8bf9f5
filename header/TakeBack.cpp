/*
 * Picks a kept run and reads its journal, then undoes its clips and marks the outcome in that
 * journal. The two steps are separate calls, so a caller can look at the chosen run, or try a dry
 * run, before anything is marked.
 */
#include "header/TakeBack.h"

#include <algorithm>

namespace zav {

RunToUndo chooseRunToUndo(platform::FileServices& files, const std::string& id)
{
    RunToUndo chosen;
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(files, error);
    if (error) {
        chosen.Problem = "cannot list the kept runs: " + error.message();
        return chosen;
    }
    // This must come before the read below, where back() needs a list that is not empty.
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
    JournalReading reading = readJournal(files, id.empty() ? ids.back() : id);
    chosen.Run = std::move(reading.Run);
    chosen.Problem = std::move(reading.Problem);
    return chosen;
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
