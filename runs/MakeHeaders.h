#pragma once
// Header generation over a list of clips, as the window's button runs it: every entry of
// the Media list in order, through one run of make. The window runs it journaled, so that
// the run can be taken back; the kinds of run are JournaledMake's.
#include <string>
#include <system_error>
#include <vector>

#include "generation/HeaderResult.h"
#include "medialist/MediaList.h"
#include "platform/FileServices.h"
#include "runs/JournaledMake.h"

namespace zav {

// What a run over a list came to.
struct MadeHeaders {
    // One result for each entry made, in the list's order, each handed out once it was on
    // the medium; fewer than the entries when the run stopped before the end.
    std::vector<HeaderResult> Results;
    // The journal could not be written: the entries after the results were not changed
    // (none at all when there are no results).
    std::error_code JournalError;
    // The medium was full: the entries after the one that met it were not tried.
    bool MediumFull = false;
};

// Makes the entries' headers; `source` is what the journal says made the run. Each result
// is also handed to `events.Made` as it comes, and `events.GoOn` may stop the run between
// two clips.
MadeHeaders MakeHeaders(const std::vector<TMediaEntry>& entries, MakeRunKind kind, const std::string& source,
                        MakeRunEvents events = {}, platform::FileServices& files = platform::hostFileServices());

} // namespace zav
