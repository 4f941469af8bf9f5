/*
 * Recognises the empty files that interrupted renames leave behind, and narrows a folder's clips
 * to those worth checking for it. The checks build on one another: the file's shape first, then
 * its time against a run's start, then the journals of kept runs, so that journals are read only
 * for a file that could qualify. The folder scan reads no file status or journal; it works from
 * the listed names alone.
 */
#include "generation/Reservations.h"

#include <algorithm>

#include "base/NameHashes.h"
#include "base/PathRules.h"
#include "journal/JournalStore.h"

namespace zav {

bool couldBeAReservation(const platform::FileStatus& status)
{
    // A status that came with an error never qualifies, whatever its other fields hold.
    return !status.Error && status.Kind == platform::PathKind::File && status.Size == 0 && status.LinkCount == 1;
}

bool isAReservation(const platform::FileStatus& status, std::int64_t runStarted)
{
    constexpr std::int64_t nanoseconds = 1'000'000'000;
    // The two seconds allow for coarse file times: with a run started at second 1001, a file
    // stamped 1000 still passes, since the limit is 999.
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
        // The summary rules out runs that completed or started too late before the whole journal
        // is read. A run whose summary cannot be read is passed over, so it never vouches for a
        // file.
        const JournalSummaryReading summary = readJournalSummary(files, *id);
        if (!summary.Summary || summary.Summary->Recorded == JournalSummary::Record::Complete ||
            !isAReservation(status, summary.Summary->Started))
            continue;
        const JournalReading reading = readJournal(files, *id);
        // The path must match the journal's byte for byte; a different case does not count.
        if (reading.Run &&
            std::any_of(reading.Run->Clips.begin(), reading.Run->Clips.end(),
                        [&zavPath](const JournalClip& clip) { return clip.renames() && clip.ZavPath == zavPath; }))
            return true;
    }
    return false;
}

// Every clip of a large folder goes through here: the names are compared as sorted hashes
// of their folded stems, and only names of one hash are compared in full.
std::vector<FolderNames::Ref> zavClipsNamedForOthers(const FolderFiles& files)
{
    const PathRules rules = PathRules::host();
    const auto renamed = [&](FolderNames::Ref clip) { return rules.needsZavName(files.Names[clip]); };
    const auto stemOf = [&](std::string_view name) {
        return name.substr(0, name.size() - rules.extensionIn(name).size());
    };
    const std::uint64_t seed = runSeed();
    std::vector<std::pair<std::uint64_t, FolderNames::Ref>> stems; // of the clips that take a ZAV name
    for (const FolderNames::Ref clip : files.Clips)
        if (renamed(clip))
            stems.emplace_back(nameHashesOf(stemOf(files.Names[clip]), seed).Folded, clip);
    std::vector<FolderNames::Ref> named;
    // With no clip to rename, or with nothing but such clips, no pair can exist.
    if (stems.empty() || stems.size() == files.Clips.size())
        return named;
    std::sort(stems.begin(), stems.end());
    for (const FolderNames::Ref clip : files.Clips) {
        if (renamed(clip))
            continue;
        const std::string_view stem = stemOf(files.Names[clip]);
        const std::uint64_t folded = nameHashesOf(stem, seed).Folded;
        // Pairs sort by hash and then by ref, so searching with ref 0 lands on the first entry of
        // that hash.
        auto other = std::lower_bound(stems.begin(), stems.end(), std::make_pair(folded, FolderNames::Ref{0}));
        for (; other != stems.end() && other->first == folded; ++other)
            if (sameButForAsciiCase(stemOf(files.Names[other->second]), stem)) {
                // One match is enough; stopping here keeps a clip from being listed twice when
                // several others share its stem.
                named.push_back(clip);
                break;
            }
    }
    return named;
}

} // namespace zav
