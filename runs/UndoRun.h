#pragma once
// Taking back a run from its journal, newest clip first: a header the run created is
// removed, the old bytes of a header it wrote over are put back, and a renamed clip gets
// its old name back. Each step is taken only while the file is still what the run left
// (the same file and size, and time where the journal has it; for a header, the bytes
// the run wrote); a step that cannot be taken safely is skipped with its reason, and
// nothing is ever replaced; a clip that cannot have its old name back keeps its header.
// A step the run never got to needs nothing.
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "runs/RunJournal.h"
#include "platform/FileServices.h"

namespace zav {

enum class UndoStep {
    NotNeeded, // the run never made this change (it failed, or was stopped first)
    Taken,     // taken back (in a dry run: would be)
    Skipped,   // left as it is; Why says why
};

enum class UndoSkip {
    None,
    ClipChanged,         // the clip under its ZAV name is not the file the run renamed, or was edited
    ClipGone,            // the clip is under neither name
    OldNameTaken,        // another file has the clip's old name
    HeaderChanged,       // the header holds other bytes than the run wrote
    HeaderReplaced,      // another file stands at the header's name
    HeaderGone,          // the header the run wrote over is gone
    HeaderIsLink,        // a symbolic link stands at the header's name
    HeaderHasOtherLinks, // the header file has other names (hard links)
    HeaderWasShorter,    // the old header was shorter than a header, so it cannot be put back in place
    ClipStaysRenamed,    // the clip keeps its ZAV name (its own step was skipped), so it keeps its header
    FolderReplaced,      // another folder stands at the path of the one the run worked in
    SystemError,         // the system refused the step (Error says why)
};

struct UndoStepResult {
    UndoStep Step = UndoStep::NotNeeded;
    UndoSkip Why = UndoSkip::None;
    std::error_code Error;
};

struct ClipUndo {
    std::string ListedPath; // where the clip goes back to
    std::string ZavPath;    // where the run left it
    std::string HeaderPath;
    bool HeaderWasNew = false;
    UndoStepResult Header; // removing the new header, or putting back the old bytes
    UndoStepResult Rename; // the clip's old name back
    // Set when the folder's sync failed after its steps: what was taken back may not be on
    // the medium, so the clip counts as not taken back.
    std::error_code SyncError;

    bool skipped() const { return Header.Step == UndoStep::Skipped || Rename.Step == UndoStep::Skipped || SyncError; }
    bool takenBack() const { return !skipped() && (Header.Step == UndoStep::Taken || Rename.Step == UndoStep::Taken); }
};

struct UndoCounts {
    std::size_t TakenBack = 0;
    std::size_t Skipped = 0;
    std::size_t NothingToDo = 0;
};

enum class UndoMode { Write, DryRun };

struct UndoEvents {
    // Asked before each clip with how many were seen to so far: false stops there.
    std::function<bool(std::size_t done)> GoOn;
    // Each clip's result, newest first, once what undo did for it is on the medium.
    std::function<void(const ClipUndo&)> Done;
    // Undo waits for another run to give `folder` back (said once a wait begins).
    platform::FolderWaiting Waiting;
};

// Hands out the run's clips newest first, into the clip given; false when none is left.
using NextClip = std::function<bool(JournalClip& clip)>;

struct UndoPass {
    std::size_t Seen = 0; // clips seen to, whatever came of them
    bool Stopped = false; // a stop came before every clip was seen to
};

// Takes back the clips `next` hands out, each result handed to events.Done: however long
// the run, undo holds no more than a batch of results. Each folder's steps take turns with
// any run working in it (a run waiting for the folder is let in between two clips), and
// are synced to the medium before they are reported.
UndoPass undoClips(const JournalSummary& run, const NextClip& next, UndoMode mode, platform::FileServices& files,
                   const UndoEvents& events);

// The same for a run held whole: one result per clip taken, newest first; fewer than the
// run's clips when it was stopped.
std::vector<ClipUndo> undoRun(const JournalRun& run, UndoMode mode, platform::FileServices& files,
                              const UndoEvents& events = {});

UndoCounts countsOf(const std::vector<ClipUndo>& clips);
// Counts one more clip's result.
void count(UndoCounts& counts, const ClipUndo& clip);

} // namespace zav
