/*
 * Recognises the empty file that holds a ZAV name for a rename, going from cheap to costly: the
 * file's status, its time against a run's start, then the kept journals.
 */
#include "header/Reservations.h"

#include <algorithm>

#include "header/JournalStore.h"

namespace zav {

bool couldBeAReservation(const platform::FileStatus& status)
{
    return !status.Error && status.Kind == platform::PathKind::File && status.Size == 0 && status.LinkCount == 1;
}

bool isAReservation(const platform::FileStatus& status, std::int64_t runStarted)
{
    // The start is in seconds, file times in nanoseconds. Two seconds of slack cover FAT's coarse
    // times: a start at 1001 still accepts a file stamped 1000.
    constexpr std::int64_t nanoseconds = 1'000'000'000;
    return couldBeAReservation(status) && status.ModifiedTime >= (runStarted - 2) * nanoseconds;
}

bool isAStoppedRunsReservation(platform::FileServices& files, const std::string& zavPath,
                               const platform::FileStatus& status, const std::string& ownRun)
{
    if (!couldBeAReservation(status))
        return false;
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(files, error);
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        if (*id == ownRun)
            continue;
        // The summary goes first, so a whole journal is read only for a run that did not complete
        // and whose start fits the file's time.
        const JournalSummaryReading summary = readJournalSummary(files, *id);
        if (!summary.Summary || summary.Summary->Recorded == JournalSummary::Record::Complete ||
            !isAReservation(status, summary.Summary->Started))
            continue;
        const JournalReading reading = readJournal(files, *id);
        if (reading.Run &&
            std::any_of(reading.Run->Clips.begin(), reading.Run->Clips.end(),
                        [&zavPath](const JournalClip& clip) { return clip.renames() && clip.ZavPath == zavPath; }))
            return true;
    }
    return false;
}

} // namespace zav
