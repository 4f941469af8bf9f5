#pragma once
// The folders a run worked in: as a reader writes them, where they are now (those gone:
// a card mounted elsewhere, or taken out), and the run's folders taken where the user
// says its folder is now.
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalFormat.h"
#include "platform/FileServices.h"

namespace zav {

// The folders a run worked in, in the order it met them, each as its text reads it (not
// "/card/./DCIM/../DCIM/").
std::vector<std::string> foldersOf(const JournalSummary& run);

// The folders the run worked in that are no longer there (a card mounted elsewhere, or
// taken out), in the order the run came to them.
std::vector<std::string> missingFoldersOf(const JournalSummary& run, platform::FileServices& files);

// The folder the run's folders have in common: the one it was made in, or the top of the
// folders a run through subfolders came to.
std::string topFolderOf(const JournalSummary& run);

// The run's top folder (topFolderOf) standing for `folder`, where that folder is now (a
// card mounted elsewhere, under another drive letter). The user says it is the same
// folder, so its clips are recognised as on a card taken out and put back: by their sizes
// and times and the headers the run wrote, not by numbers that belong to the other mount.
struct FolderMove {
    std::string From; // whole, with its separator
    std::string To;
    void apply(JournalClip& clip) const;
};
// None when `folder` is not a folder.
std::optional<FolderMove> moveOf(const JournalSummary& run, const std::string& folder, platform::FileServices& files);

} // namespace zav
