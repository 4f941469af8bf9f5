#pragma once
// Taking back a kept run, as both front ends do it: the run is chosen (the one named, or
// else the last run made), read, and its clips taken back; the journal then says the run
// was undone only when every clip was, so that a run left in part (a clip skipped, a
// stop) stays undoable for the clips it still holds. What undo makes of a run (to take
// back, already undone, still going, ...) and how far it takes it back are decided here,
// once; each front end says them in its own words.
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "runs/RunFolderNow.h"
#include "runs/RunJournal.h"
#include "runs/UndoRun.h"
#include "platform/FileServices.h"

namespace zav {

// How far a run's journal holds what the run did, and so how far undo takes it back.
enum class UndoReach {
    Whole,         // to the run's end
    UpToTheStop,   // to where the run was stopped: what it did is taken back
    UpToTheDamage, // to where the journal is damaged: only the clips recorded before it are taken back
};
UndoReach reachOf(const JournalSummary& run);

// How much of a kept run an earlier undo took back (when: the run's Undone).
enum class UndoneBefore { Nothing, Part, Whole };
UndoneBefore undoneBefore(const JournalSummary& run);

// What undo makes of the run it is asked for, before it takes anything back.
enum class UndoVerdict {
    TakeBack,      // to be taken back, as far as its journal reaches
    AlreadyUndone, // an earlier undo took it back whole: nothing to do
    Going,         // still going: not to be taken back until it has ended
    NoneKept,      // no run of make is kept at all
    Unknown,       // no kept run has the id named
    Unreadable,    // the kept runs, or the run's journal, could not be read
};

struct RunToUndo {
    UndoVerdict Verdict = UndoVerdict::Unreadable;
    std::optional<JournalForUndo> Run; // there for TakeBack and AlreadyUndone
    std::string Problem;               // why there is none, or what is amiss with the journal of the one there is
};

// The run named by `id`, or, when `id` is empty, the last run made that changed a clip
// (a run going on is chosen too, to say so).
RunToUndo chooseRunToUndo(platform::FileServices& files, const std::string& id = {});

struct TakenBack {
    UndoCounts Counts;
    std::vector<ClipUndo> Skipped;      // every clip skipped, newest first
    std::size_t Seen = 0;               // clips seen to
    bool Stopped = false;               // a stop came before every clip was seen to
    std::error_code ReadError;          // the journal could not be read to its start again
    std::error_code MarkError;          // the journal could not say that the run was undone
    UndoReach Reach = UndoReach::Whole; // how far the journal held the run

    // Clips are left that this undo could not take back: a clip skipped, or clips past
    // where the journal could not be read again or is damaged. A stop is not counted.
    bool leftClips() const { return Counts.Skipped != 0 || ReadError || Reach == UndoReach::UpToTheDamage; }
    // Every clip of the run was seen to and taken back or had nothing to take back.
    bool whole() const { return !Stopped && !leftClips(); }
};

// Takes back the run's clips, newest first, each result handed to events.Done as it is
// settled; the journal then says the run was undone, wholly or in part.
TakenBack takeBack(const JournalForUndo& journal, UndoMode mode, const UndoEvents& events,
                   platform::FileServices& files, const std::optional<FolderMove>& move = std::nullopt);

} // namespace zav
