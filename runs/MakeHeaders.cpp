/*
 * Names each entry to one JournaledMake and gathers the results it hands out; the journal error
 * and the full medium are read once the run is over.
 */
#include "runs/MakeHeaders.h"

#include <utility>

namespace zav {

MadeHeaders MakeHeaders(const std::vector<TMediaEntry>& entries, MakeRunKind kind, const std::string& source,
                        MakeRunEvents events, platform::FileServices& files)
{
    MadeHeaders made;
    made.Results.reserve(entries.size());
    // The caller's callback moves into the wrapper before events.Made is replaced; made is
    // declared before the run, so the reference outlives it.
    events.Made = [&made, told = std::move(events.Made)](const HeaderResult& result) {
        made.Results.push_back(result);
        if (told)
            told(result);
    };
    JournaledMake run(kind, source, std::move(events), files);
    if (const std::error_code error = run.start(); !error) {
        for (const TMediaEntry& entry : entries)
            run.named(entry.Path);
        run.finish();
    }
    made.JournalError = run.journalError();
    made.MediumFull = run.mediumFull();
    return made;
}

} // namespace zav
