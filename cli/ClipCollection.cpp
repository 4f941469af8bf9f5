/*
 * Walks the given paths and hands the wanted files to a CollectedFiles receiver as it meets them.
 * Each path is sorted into folder, clip, header or error; a folder is listed into packed names,
 * its indices are sorted, and the receiver gets the whole listing in one call before any subfolder
 * is entered. Names are judged by extension alone, whatever the case of their ASCII letters.
 * Errors go to the same receiver and do not stop the walk.
 */
#include "cli/ClipCollection.h"

#include <algorithm>
#include <filesystem>

#include "platform/FileServices.h"

namespace fs = std::filesystem;

namespace zav::cli {
namespace {

enum class FileRole { Clip, Header, Other };

// Only A to Z change, so the bytes of a UTF-8 letter outside ASCII stay as they are and a name
// keeps its length.
char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `lowered` must hold the dot and be in lower case already, as only the name's side is folded.
bool extensionIs(std::string_view name, std::string_view lowered)
{
    // Separators are searched for too, so a dot in a folder's name is not taken for an extension:
    // "a.mp4/readme" stops at the slash and fails. In "a.MP4" the dot is at 1, and 5 - 1 matches
    // the four characters of ".mp4".
    const std::size_t dot = name.find_last_of("./\\");
    if (dot == std::string_view::npos || name[dot] != '.' || name.size() - dot != lowered.size())
        return false;
    return std::equal(lowered.begin(), lowered.end(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                      [](char wanted, char c) { return foldAscii(c) == wanted; });
}

FileRole roleOf(std::string_view name, WantedFiles wanted)
{
    if (wanted == WantedFiles::MediaClips) {
        const bool media = extensionIs(name, ".zav") || extensionIs(name, ".k3g") || extensionIs(name, ".3gp") ||
                           extensionIs(name, ".mp4");
        return media ? FileRole::Clip : FileRole::Other;
    }
    if (extensionIs(name, ".zav"))
        return FileRole::Clip;
    return extensionIs(name, ".zav_hdr") ? FileRole::Header : FileRole::Other;
}

// Names in the order a user expects: A to Z whatever the case, ties broken by the bytes.
// `folded` holds each name folded once, so no comparison folds anything.
void sortByName(const FolderNames& names, const FolderNames& folded, std::vector<std::uint32_t>& indices)
{
    std::sort(indices.begin(), indices.end(), [&](std::uint32_t a, std::uint32_t b) {
        // "B.zav" and "b.zav" fold to the same name; comparing their bytes then puts "B.zav"
        // first, so the order never depends on the listing.
        const int order = folded[a].compare(folded[b]);
        return order != 0 ? order < 0 : names[a] < names[b];
    });
}

std::string prefixOf(const std::string& folder)
{
    // "clips" becomes "clips/" while "clips/" stays. An empty folder stays empty, since a
    // separator alone would name the root.
    if (folder.empty() || folder.back() == '/' || folder.back() == fs::path::preferred_separator)
        return folder;
    return folder + static_cast<char>(fs::path::preferred_separator);
}

class Collector {
  public:
    Collector(WantedFiles wanted, bool recursive, CollectedFiles& collected)
        : wanted_(wanted), recursive_(recursive), collected_(collected)
    {
    }

    void addNamed(const std::string& path)
    {
        // System calls end a path at its first NUL, so they would look at a shorter path than the
        // one given.
        if (path.find('\0') != std::string::npos) {
            collected_.error(path, "not a path: it holds a NUL byte (a list written by find -print0 needs -0)");
            return;
        }
        const platform::PathKind kind = platform::hostFileServices().kindOf(path);
        // The kind is asked before the extension, so a folder called "trip.mp4" is walked rather
        // than taken as a clip.
        if (kind == platform::PathKind::Directory)
            addFolder(path);
        else if (wanted_ == WantedFiles::MediaClips)
            addNamedClip(path);
        else if (kind == platform::PathKind::Missing)
            collected_.error(path, "no such file or folder");
        else
            addVerifiable(path);
    }

  private:
    // A clip that is missing is listed, as in the window, and generation says so. A file
    // that is no clip is refused: a shell pattern such as * must not rename notes.txt
    // or a header to .zav.
    void addNamedClip(const std::string& path)
    {
        if (roleOf(path, wanted_) == FileRole::Clip)
            collected_.namedClip(path);
        else
            collected_.error(path, "not a clip (.zav, .k3g, .3gp or .mp4)");
    }

    void addVerifiable(const std::string& path)
    {
        switch (roleOf(path, wanted_)) {
        case FileRole::Clip:
            collected_.namedClip(path);
            break;
        case FileRole::Header:
            collected_.namedHeader(path);
            break;
        case FileRole::Other:
            collected_.error(path, "neither a .zav clip nor a .zav_hdr header");
            break;
        }
    }

    // Lists the folder; false (with the error reported) when it cannot be listed whole.
    bool list(const std::string& folder, FolderFiles& files, std::vector<std::uint32_t>& subfolders)
    {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            // Trouble with one entry is kept apart from `error`, so it skips that entry and the
            // listing goes on.
            std::error_code ignored;
            const auto index = static_cast<std::uint32_t>(files.Names.size());
            files.Names.add(it->path().filename().string());
            const std::string_view name = files.Names[index];
            // is_directory() follows links, hence the second test. A link to a folder then fails
            // is_regular_file() as well and is skipped, while a link to a file is taken.
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                subfolders.push_back(index);
            else if (!it->is_regular_file(ignored))
                continue;
            else if (const FileRole role = roleOf(name, wanted_); role == FileRole::Clip)
                files.Clips.push_back(index);
            else if (role == FileRole::Header)
                files.Headers.push_back(index);
        }
        if (error)
            collected_.error(folder, "cannot list the folder: " + error.message());
        return !error;
    }

    void addFolder(const std::string& folder)
    {
        std::vector<std::string> subfolderPaths;
        {
            // This scope frees the listing before the recursion below, so going deeper holds only
            // the subfolder paths of the folders above.
            FolderFiles files;
            files.Prefix = prefixOf(folder);
            std::vector<std::uint32_t> subfolders;
            // A listing that broke off part way is dropped whole: neither its files nor its
            // subfolders are handed on.
            if (!list(folder, files, subfolders))
                return;
            FolderNames folded = files.Names.foldedAscii();
            sortByName(files.Names, folded, files.Clips);
            sortByName(files.Names, folded, files.Headers);
            sortByName(files.Names, folded, subfolders);
            // The folded copy is as large as the names and has served its purpose, so it goes
            // before the receiver starts work.
            folded = {};
            collected_.folder(files);
            if (!recursive_)
                return;
            for (const std::uint32_t subfolder : subfolders)
                subfolderPaths.push_back(files.pathOf(subfolder));
        }
        for (const std::string& subfolder : subfolderPaths)
            addFolder(subfolder);
    }

    WantedFiles wanted_;
    bool recursive_;
    CollectedFiles& collected_;
};

} // namespace

void FolderNames::add(std::string_view name)
{
    // A name is at most a few hundred bytes, far less than a block.
    if (used_ + name.size() + 2 > BlockSize) {
        // `used_` starts at BlockSize, so the very first name also comes here and blocks_.back()
        // below always exists.
        blocks_.push_back(std::make_unique<char[]>(BlockSize));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    // The length goes low byte first: 300 is stored as 44 and 1, since 1 * 256 + 44 = 300.
    at[0] = static_cast<char>(name.size() & 0xFF);
    at[1] = static_cast<char>(name.size() >> 8);
    std::copy(name.begin(), name.end(), at + 2);
    // The block number sits above the low 18 bits and the offset within them, pointing past the
    // length. In block 1 with 10 bytes used, that is 262144 + 12 = 262156.
    starts_.push_back(static_cast<std::uint32_t>(((blocks_.size() - 1) << BlockBits) | (used_ + 2)));
    used_ += name.size() + 2;
}

FolderNames FolderNames::foldedAscii() const
{
    FolderNames folded;
    folded.used_ = used_;
    // The starts can be shared as they are because blocks are copied whole and folding changes no
    // length, so an index means the same name in both.
    folded.starts_ = starts_;
    for (const auto& block : blocks_) {
        folded.blocks_.push_back(std::make_unique<char[]>(BlockSize));
        std::copy(block.get(), block.get() + BlockSize, folded.blocks_.back().get());
    }
    for (std::size_t i = 0; i < size(); ++i) {
        const std::string_view name = folded[i];
        char* at = const_cast<char*>(name.data()); // the copy is ours to change
        std::transform(at, at + name.size(), at, foldAscii);
    }
    return folded;
}

void collectFiles(NamedPaths& paths, WantedFiles wanted, bool recursive, CollectedFiles& collected)
{
    Collector collector(wanted, recursive, collected);
    // Each path is dealt with before the next is asked for, and one given twice is worked through
    // twice.
    while (const std::optional<std::string> path = paths.next())
        collector.addNamed(*path);
}

} // namespace zav::cli
