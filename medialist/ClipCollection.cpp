#include "medialist/ClipCollection.h"
#include "medialist/NameOrder.h"

#include <algorithm>

#include "base/NameHashes.h"
#include "base/PathRules.h"
#include "platform/FileServices.h"

namespace zav {
namespace {

enum class FileRole { Clip, Header, Other };

std::string_view extensionOf(std::string_view name)
{
    static const PathRules rules = PathRules::host();
    return rules.extensionIn(name);
}

bool extensionIs(std::string_view name, std::string_view extension)
{
    return sameButForAsciiCase(extensionOf(name), extension);
}

FileRole roleOf(std::string_view name, WantedFiles wanted)
{
    if (wanted == WantedFiles::MediaClips)
        return isClipExtension(extensionOf(name)) ? FileRole::Clip : FileRole::Other;
    if (extensionIs(name, PathRules::ZavExtension))
        return FileRole::Clip;
    return extensionIs(name, PathRules::HeaderExtension) ? FileRole::Header : FileRole::Other;
}

// What a listed name leads to: a link is followed, so that a link to a file is taken for
// the file and a link to a folder is not walked.
platform::FileStatus targetOf(platform::FileServices& files, const std::string& prefix, std::string_view name,
                              platform::PathKind kind)
{
    if (kind == platform::PathKind::Link)
        return files.statusOf(pathIn(prefix, name), platform::Links::Follow);
    platform::FileStatus status;
    status.Kind = kind;
    return status;
}

std::string cannotLookAt(const std::error_code& error)
{
    return "cannot look at it: " + error.message();
}

// The clips by name, their listed identities with them. Refs grow as names are added, so
// before the sort the clips are in the order of their refs.
void sortClips(FolderFiles& files)
{
    if (files.ClipNodes.empty()) {
        sortByName(files.Names, files.Clips);
        return;
    }
    const std::vector<FolderNames::Ref> listed = files.Clips;
    sortByName(files.Names, files.Clips);
    ListedNodes nodes;
    for (const FolderNames::Ref clip : files.Clips) {
        const auto at = std::lower_bound(listed.begin(), listed.end(), clip);
        nodes.push_back(files.ClipNodes[static_cast<std::size_t>(at - listed.begin())]);
    }
    nodes.shrink_to_fit();
    files.ClipNodes = std::move(nodes);
}

} // namespace

std::uint64_t nameKeyOf(std::string_view name)
{
    return nameHashesOf(name, runSeed()).packed();
}

std::vector<std::string> FolderFiles::headersKeyed(const std::unordered_set<std::uint64_t>& keys,
                                                   std::error_code& error) const
{
    FolderNames names;
    std::vector<FolderNames::Ref> headers;
    error = Services->forEachName(Prefix, [&](std::string_view name, platform::PathKind kind) {
        if (extensionIs(name, PathRules::HeaderExtension) && keys.count(nameKeyOf(name)) != 0 &&
            targetOf(*Services, Prefix, name, kind).Kind == platform::PathKind::File)
            headers.push_back(names.add(name, kind));
    });
    sortByName(names, headers);
    std::vector<std::string> paths;
    for (const FolderNames::Ref header : headers)
        paths.push_back(Prefix + std::string(names[header]));
    return paths;
}

void ClipCollector::addNamed(const std::string& path)
{
    if (path.find('\0') != std::string::npos) {
        collected_.error(path, "not a path: it holds a NUL byte (a list written by find -print0 needs -0)");
        return;
    }
    const platform::FileStatus status = files_.statusOf(path, platform::Links::Follow);
    if (status.Error) {
        collected_.error(path, cannotLookAt(status.Error));
        return;
    }
    const platform::PathKind kind = status.Kind;
    // A missing clip named for generation is listed, as in the window, and generation
    // says so; any other missing path is said to be missing whatever its name.
    const bool missingClip = wanted_ == WantedFiles::MediaClips && roleOf(path, wanted_) == FileRole::Clip;
    if (kind == platform::PathKind::Directory)
        addNamedFolder(path);
    else if (kind == platform::PathKind::Missing && !missingClip)
        collected_.error(path, "no such file or folder");
    else if (wanted_ == WantedFiles::MediaClips)
        addNamedClip(path);
    else
        addVerifiable(path);
}

// A file that is no clip is refused: a shell pattern such as * must not rename notes.txt
// or a header to .zav.
void ClipCollector::addNamedClip(const std::string& path)
{
    if (roleOf(path, wanted_) == FileRole::Clip)
        collected_.namedClip(path);
    else
        collected_.error(path, "not a clip (" + clipExtensionsJoined("", ", ", " or ") + ")");
}

void ClipCollector::addVerifiable(const std::string& path)
{
    switch (roleOf(path, wanted_)) {
    case FileRole::Clip:
        collected_.namedClip(path);
        break;
    case FileRole::Header:
        collected_.namedHeader(path);
        break;
    case FileRole::Other:
        if (isMediaClipName(path))
            collected_.namedUnmadeClip(path);
        else
            collected_.error(path, "neither a .zav clip nor a .zav_hdr header");
        break;
    }
}

void ClipCollector::addNamedFolder(const std::string& path)
{
    std::error_code error;
    const platform::OpenFolder folder(files_, path, error);
    if (error)
        collected_.error(path, "cannot list the folder: " + error.message());
    else
        addFolder(path, folder);
}

// A link whose target cannot be looked at is reported, not left out in silence.
bool ClipCollector::isFile(const std::string& prefix, std::string_view name, platform::PathKind kind)
{
    const platform::FileStatus target = targetOf(files_, prefix, name, kind);
    if (target.Error)
        collected_.error(pathIn(prefix, name), cannotLookAt(target.Error));
    return target.Kind == platform::PathKind::File;
}

// Lists the folder; why it could not be listed whole.
std::error_code ClipCollector::list(const platform::OpenFolder& folder, FolderFiles& files,
                                    std::vector<FolderNames::Ref>& subfolders)
{
    bool anyIdentity = false;
    const std::error_code error = folder.forEachEntry(
        [&](std::string_view name, platform::PathKind kind, const platform::FileIdentity& identity) {
            const FileRole role = roleOf(name, wanted_);
            if (role == FileRole::Header && kind != platform::PathKind::Directory) {
                if (isFile(files.Prefix, name, kind))
                    files.HeaderKeys.push_back(nameKeyOf(name));
                return;
            }
            const FolderNames::Ref index = files.Names.add(name, kind);
            if (kind == platform::PathKind::Directory)
                subfolders.push_back(index);
            else if (role == FileRole::Clip && isFile(files.Prefix, name, kind)) {
                files.Clips.push_back(index);
                // A link's own identity is not the clip's: only plain files keep theirs.
                const bool plain = kind == platform::PathKind::File && identity.Node != 0;
                files.ClipNodes.push_back(plain ? identity.Node : 0);
                if (plain)
                    files.ListedDevice = identity.Device;
                anyIdentity = anyIdentity || plain;
            }
        });
    files.Clips.shrink_to_fit();
    if (!anyIdentity)
        files.ClipNodes.clear();
    files.ClipNodes.shrink_to_fit();
    files.HeaderKeys.shrink_to_fit();
    return error;
}

// The folder is listed and worked in through its handle (the walk's services anchored in
// it, so that the command's own calls through them reach it the same way); then each
// subfolder is opened from it.
void ClipCollector::addFolder(const std::string& path, const platform::OpenFolder& folder)
{
    const std::string prefix = PathRules::host().withSeparator(path);
    std::vector<std::string> subfolderNames;
    {
        const platform::FolderAnchor anchor(files_, prefix, folder);
        FolderFiles files;
        files.Prefix = prefix;
        files.Services = &files_;
        std::vector<FolderNames::Ref> subfolders;
        collected_.listing(path);
        if (const std::error_code error = list(folder, files, subfolders)) {
            collected_.error(path, "cannot list the folder: " + error.message());
            return;
        }
        sortClips(files);
        sortByName(files.Names, subfolders);
        collected_.folder(files);
        if (!recursive_ || !collected_.wantsMore())
            return;
        for (const FolderNames::Ref subfolder : subfolders)
            subfolderNames.emplace_back(files.Names[subfolder]);
    }
    for (const std::string& name : subfolderNames)
        if (collected_.wantsMore())
            addSubfolder(folder, prefix + name, name);
}

void ClipCollector::addSubfolder(const platform::OpenFolder& parent, const std::string& path, const std::string& name)
{
    std::error_code error;
    const platform::OpenFolder folder(parent, name, error);
    if (error == std::errc::too_many_symbolic_link_levels)
        collected_.error(path, "not walked: a symbolic link took the folder's place after it was listed");
    else if (error == std::errc::not_a_directory)
        collected_.error(path, "not walked: no longer a folder since it was listed");
    else if (error)
        collected_.error(path, "cannot list the folder: " + error.message());
    else
        addFolder(path, folder);
}

bool isMediaClipName(std::string_view path)
{
    return isClipExtension(extensionOf(path));
}

namespace {

// Keeps the clips of the folder, in the order they come.
class FolderClips final : public CollectedFiles {
  public:
    std::vector<std::string> Paths;

    void namedClip(const std::string&) override {}
    void folder(const FolderFiles& files) override
    {
        Paths.reserve(files.Clips.size());
        for (const FolderNames::Ref clip : files.Clips)
            Paths.push_back(files.pathOf(clip));
    }
    void error(const std::string&, const std::string&) override {}
};

// Counts the clips of every folder walked but the first.
class SubfolderClips final : public CollectedFiles {
  public:
    std::size_t Count = 0;

    void namedClip(const std::string&) override {}
    void folder(const FolderFiles& files) override
    {
        if (!first_)
            Count += files.Clips.size();
        first_ = false;
    }
    void error(const std::string&, const std::string&) override {}

  private:
    bool first_ = true;
};

} // namespace

std::vector<std::string> clipsInFolder(const std::string& folder, platform::FileServices& files)
{
    FolderClips clips;
    ClipCollector(WantedFiles::MediaClips, false, clips, files).addNamed(folder);
    return std::move(clips.Paths);
}

std::size_t clipsInSubfoldersOf(const std::string& folder, platform::FileServices& files)
{
    SubfolderClips clips;
    ClipCollector(WantedFiles::MediaClips, true, clips, files).addNamed(folder);
    return clips.Count;
}

} // namespace zav
