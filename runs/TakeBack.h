#pragma once
// Taking back a kept run, as both front ends do it: the run is chosen (the one named, or
// else the last run made), read, and its clips taken back; the journal then says the run
// was undone only when every clip was, so that a run left in part (a clip skipped, a
// stop) stays undoable for the clips it still holds.
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "runs/RunFolderNow.h"
#include "runs/RunJournal.h"
#include "runs/UndoRun.h"
#include "platform/FileServices.h"

namespace zav {

struct RunToUndo {
    std::optional<JournalForUndo> Run;
    std::string Problem;   // why there is none, or what is amiss with the journal of the one there is
    bool NoneKept = false; // no run is kept at all
    bool Unknown = false;  // no kept run has the id named
    bool Going = false;    // the run is still going: it is not to be taken back yet
};

// The run named by `id`, or, when `id` is empty, the last run made that changed a clip
// (a run going on is chosen too, to say so).
RunToUndo chooseRunToUndo(platform::FileServices& files, const std::string& id = {});

struct TakenBack {
    UndoCounts Counts;
    std::vector<ClipUndo> Skipped; // every clip skipped, newest first
    std::size_t Seen = 0;          // clips seen to
    bool Stopped = false;          // a stop came before every clip was seen to
    std::error_code ReadError;     // the journal could not be read to its start again
    std::error_code MarkError;     // the journal could not say that the run was undone
};

// Takes back the run's clips, newest first, each result handed to events.Done as it is
// settled; the journal then says the run was undone, wholly or in part.
TakenBack takeBack(const JournalForUndo& journal, UndoMode mode, const UndoEvents& events,
                   platform::FileServices& files, const std::optional<FolderMove>& move = std::nullopt);

} // namespace zav
