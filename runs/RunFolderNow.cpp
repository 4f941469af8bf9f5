/*
 * Works on the folder paths a run's summary holds. moveOf pairs the run's common top folder with
 * the folder given now, and apply swaps that prefix in a clip's paths before undo looks for its
 * files.
 */
#include "runs/RunFolderNow.h"

#include "base/PathRules.h"

namespace zav {

std::vector<std::string> foldersOf(const JournalSummary& run)
{
    std::vector<std::string> folders;
    const PathRules rules = PathRules::host();
    for (const std::string& folder : run.Folders)
        folders.push_back(rules.lexicallyNormal(folder));
    return folders;
}

std::vector<std::string> missingFoldersOf(const JournalSummary& run, platform::FileServices& files)
{
    std::vector<std::string> missing;
    for (const std::string& folder : run.Folders)
        if (files.statusOf(folder, platform::Links::Follow).Kind == platform::PathKind::Missing)
            missing.push_back(folder);
    return missing;
}

std::string topFolderOf(const JournalSummary& run)
{
    if (run.Folders.empty())
        return {};
    const PathRules rules = PathRules::host();
    std::string top = run.Folders.front();
    // Cuts top back a whole folder at a time, as a shared prefix alone may end inside a name:
    // "/card/A/" against "/card/AB/" gives "/card/", not "/card/A". Folders with nothing in common
    // leave it empty.
    for (const std::string& folder : run.Folders)
        while (!top.empty() && !folder.starts_with(top))
            top = rules.directoryPart(top.substr(0, top.size() - 1));
    return top;
}

std::optional<FolderMove> moveOf(const JournalSummary& run, const std::string& folder, platform::FileServices& files)
{
    if (files.statusOf(folder, platform::Links::Follow).Kind != platform::PathKind::Directory)
        return std::nullopt;
    return FolderMove{topFolderOf(run), PathRules::host().withSeparator(files.wholePathOf(folder))};
}

void FolderMove::apply(JournalClip& clip) const
{
    // Only From's length is used, so the clip must come from the run From was worked out for: with
    // "/card/" and "/mnt/x/", "/card/DCIM/a" becomes "/mnt/x/DCIM/a".
    const auto moved = [this](std::string& path) { path.replace(0, From.size(), To); };
    moved(clip.ListedPath);
    moved(clip.ZavPath);
    moved(clip.HeaderPath);
    // Another mount's numbers say nothing here: the clip is known as on a remounted card
    // (one whose size was not written down, by the header the run wrote).
    clip.IdentityEndures = false;
    clip.FolderIdentity = {};
}

} // namespace zav
