/*
 * Recognises clips by extension and gives one folder's clips as paths. Each listed name is
 * filtered, paired with its folded form, sorted on that pair and then reduced to its path.
 */
#include "medialist/ClipFolder.h"

#include <algorithm>

#include "base/PathRules.h"
#include "platform/FileServices.h"

namespace zav {

bool isMediaClipName(std::string_view path)
{
    return isClipExtension(PathRules::host().extension(path));
}

std::vector<std::string> clipsInFolder(const std::string& folder)
{
    platform::FileServices& files = platform::hostFileServices();
    const PathRules& rules = PathRules::host();
    std::string prefix = folder;
    // "clips" becomes "clips/", while a path already ending in a separator has no file name and
    // gets no second one.
    if (!rules.fileName(prefix).empty())
        prefix += platform::hostPathFlavour() == PathFlavour::Windows ? '\\' : '/';
    // The folded name is kept beside each path so that sorting folds every name once.
    std::vector<std::pair<std::string, std::string>> clips;
    const std::error_code error = files.forEachName(folder, [&](std::string_view name, platform::PathKind kind) {
        if (!isMediaClipName(name) || (kind != platform::PathKind::File && kind != platform::PathKind::Link))
            return;
        // A link counts for the file it leads to.
        std::string path = prefix + std::string(name);
        if (kind == platform::PathKind::File || files.kindOf(path) == platform::PathKind::File)
            clips.emplace_back(foldAsciiCase(name), std::move(path));
    });
    // A listing that fails part way gives nothing, not the names met so far.
    if (error)
        return {};
    // Pairs compare by folded name first; the prefix is common to all, so "B.zav" comes before
    // "b.zav".
    std::sort(clips.begin(), clips.end());
    std::vector<std::string> paths;
    paths.reserve(clips.size());
    for (auto& clip : clips)
        paths.push_back(std::move(clip.second));
    return paths;
}

} // namespace zav
