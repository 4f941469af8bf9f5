#pragma once
// Undo's steps for one clip of a run, which the undo loop takes for each clip in turn:
// the clip's old name back, then its header removed or its old bytes put back.
#include <cstdint>
#include <system_error>

#include "journal/JournalFormat.h"
#include "runs/UndoRun.h"
#include "platform/FileServices.h"

namespace zav {

// A step left as it is; a refusal of the system says why, whatever `why` would.
UndoStepResult skipped(UndoSkip why, std::error_code error = {});

// The result of a clip, its steps still to be taken.
ClipUndo undoOf(const JournalClip& clip);

// A clip's steps, each name looked at once. `headerNotMade`: the header this line would
// have made was not made by it, and stays.
void takeBackClip(const JournalClip& journaled, bool headerNotMade, std::int64_t runStarted, UndoMode mode,
                  platform::FileServices& files, ClipUndo& result);

} // namespace zav
