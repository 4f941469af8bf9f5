#pragma once
// One clip's plan: generation makes it and acts on it, and the journal, which knows
// nothing else of generation, writes it down between the two.
#include <string>
#include <system_error>

#include "generation/HeaderResult.h"
#include "platform/FileServices.h"

namespace zav {

// What generation means to do with one clip, decided once: a journaled run writes it
// down before it acts, and then acts on this same plan.
struct ClipPlan {
    HeaderResult Result;   // the paths the clip and its header were found under; an Outcome
                           // other than Written leaves the clip as it is
    bool Renaming = false; // the clip is under its listed name and takes its ZAV name
    // The clip's identity as its folder's listing gave it, on a file system whose
    // identities endure (Node 0 for none): set by whoever asks for the plan, and read by
    // generation (such a plain file is measured when acted on, where its header will be
    // new) and by the journal (which then need not look at the clip again).
    platform::FileIdentity Listed;
    // The clip as measured (through a link, the file it leads to), and whether it was
    // found where an earlier clip of the plans in hand puts it, not yet on the disk.
    platform::FileStatus Clip;
    bool ClipForeseen = false;
    // What stands at the header's name; Missing where the folder holds no such name, and
    // then not looked at. Foreseen when an earlier clip of the plans in hand makes it.
    platform::FileStatus Header;
    bool HeaderForeseen = false;
    // The clip is measured when the run acts on it, just before its header is made, and
    // not when it is planned: Clip then holds only what its folder's listing said of it
    // (a file, and which). So is a clip found where an earlier plan moves it.
    bool MeasuredOnAct = false;
    // The first bytes of the header standing there, where they were read while planning
    // (to tell a header that is already right); HeaderStartRead says they were.
    std::string HeaderStart;
    bool HeaderStartRead = false;

    // The plan changes the clip (its name, its header, or both): nothing has stopped it
    // so far, and its outcome stands at Written.
    bool changesTheClip() const { return Result.Outcome == HeaderOutcome::Written; }
    // The clip is left, with why: the plan cannot be written down.
    void refuse(HeaderOutcome outcome, std::error_code why)
    {
        Result.Outcome = outcome;
        Result.Error = why;
    }
};

} // namespace zav
