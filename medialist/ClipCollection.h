#pragma once
// Which clips a path gives, for the window and the command line alike: a named file is
// taken when it is of a kind wanted, a folder gives the files in it that are wanted,
// sorted by name, and with `Recursive` then those of each subfolder. Files are handed
// out as they are met, and only one folder's names are held at a time, so a tree of any
// size costs no more memory than its largest folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "medialist/FolderNames.h"
#include "medialist/ListedNodes.h"
#include "platform/FileServices.h"

namespace zav {

enum class WantedFiles {
    MediaClips,         // ClipExtensions: what header generation takes
    ZavClipsAndHeaders, // ".zav" clips and ".zav_hdr" headers: what verification looks at
};

// A name as a number: its hashes under this run's seed (NameHashes::packed), so that
// names of one folded form have neighbouring keys. What pairing headers with clips,
// whatever their case, looks at.
std::uint64_t nameKeyOf(std::string_view name);

// The path of `name` in the folder `prefix` names with its separator ("clips/"), or
// where `prefix` is empty, `name` itself; built at its length at once, over `path`.
inline void pathIn(std::string_view prefix, std::string_view name, std::string& path)
{
    path.reserve(prefix.size() + name.size());
    path.assign(prefix).append(name);
}

inline std::string pathIn(std::string_view prefix, std::string_view name)
{
    std::string path;
    pathIn(prefix, name, path);
    return path;
}

// The files that one folder gives.
struct FolderFiles {
    std::string Prefix; // the folder's path and a separator: "clips/"
    // Every name the folder holds but headers, subfolders included, in no order.
    FolderNames Names;
    std::vector<FolderNames::Ref> Clips; // sorted by name
    // Each clip's identity as the listing gave it, in the order of Clips: its node number
    // on the listing's device, the folder's (a large folder's clips cost four bytes each,
    // not sixteen); 0 for a clip listed as a link, whose own identity is not the clip's.
    // Empty where the listing gives none (see OpenFolder::forEachEntry).
    ListedNodes ClipNodes;
    std::uint64_t ListedDevice = 0;
    // The headers, only as keys (nameKeyOf), in no order: a folder can hold as many
    // headers as clips, and most need no more than their key.
    std::vector<std::uint64_t> HeaderKeys;
    // The services the folder was listed through, which a new listing goes through too.
    platform::FileServices* Services = &platform::hostFileServices();

    std::string pathOf(FolderNames::Ref name) const { return pathIn(Prefix, Names[name]); }
    // The identity of the `clip`th of Clips as listed; Node 0 when unknown.
    platform::FileIdentity listedIdentityOf(std::size_t clip) const
    {
        const std::uint64_t node = clip < ClipNodes.size() ? ClipNodes[clip] : 0;
        return node == 0 ? platform::FileIdentity{} : platform::FileIdentity{ListedDevice, node};
    }
    // The paths of the headers with one of `keys`, sorted by name, from a new listing;
    // `error` says why the listing could not be had whole.
    std::vector<std::string> headersKeyed(const std::unordered_set<std::uint64_t>& keys, std::error_code& error) const;
};

// What is done with the files as they are met.
class CollectedFiles {
  public:
    virtual ~CollectedFiles() = default;
    // A clip named by itself (on the command line, in a list, dropped on the window).
    virtual void namedClip(const std::string& path) = 0;
    // A header so named; only for ZavClipsAndHeaders.
    virtual void namedHeader(const std::string&) {}
    // For ZavClipsAndHeaders, a clip named by itself that generation takes but that is
    // no ZAV clip yet (".mp4"): by default, a path that gives nothing.
    virtual void namedUnmadeClip(const std::string& path) { error(path, "neither a .zav clip nor a .zav_hdr header"); }
    // While it is called, the walk's services reach the folder's files through the folder
    // the walk holds open (a FolderAnchor), as the walk listed it.
    virtual void folder(const FolderFiles& files) = 0;
    // A folder is about to be listed (which on a card can take a while).
    virtual void listing(const std::string&) {}
    // A path that gives nothing to work on, with the reason.
    virtual void error(const std::string& path, const std::string& reason) = 0;
    // False once the work has stopped: the walk hands out nothing more.
    virtual bool wantsMore() const { return true; }
};

// Hands out the files that the paths it is given lead to. Within a folder its own files
// come first, by name, then each subfolder's, by name. Links to folders are not followed,
// so no loop is walked; each subfolder is opened from its parent's handle, so one that a
// link took the place of after it was listed is reported and not walked. While files are
// worked on in a folder (`CollectedFiles::folder`), calls reach the folder that was listed.
// What stands at a path is asked of `files`.
class ClipCollector {
  public:
    ClipCollector(WantedFiles wanted, bool recursive, CollectedFiles& collected,
                  platform::FileServices& files = platform::hostFileServices())
        : wanted_(wanted), recursive_(recursive), collected_(collected), files_(files)
    {
    }

    void addNamed(const std::string& path);
    bool wantsMore() const { return collected_.wantsMore(); }

  private:
    void addNamedClip(const std::string& path);
    void addVerifiable(const std::string& path);
    void addNamedFolder(const std::string& path);
    bool isFile(const std::string& prefix, std::string_view name, platform::PathKind kind);
    std::error_code list(const platform::OpenFolder& folder, FolderFiles& files,
                         std::vector<FolderNames::Ref>& subfolders);
    void addFolder(const std::string& path, const platform::OpenFolder& folder);
    void addSubfolder(const platform::OpenFolder& parent, const std::string& path, const std::string& name);

    WantedFiles wanted_;
    bool recursive_;
    CollectedFiles& collected_;
    platform::FileServices& files_;
};

// Whether a path names a clip by its extension (ClipExtensions, whatever the ASCII case).
bool isMediaClipName(std::string_view path);

// The clips directly in `folder`, as `zavhdr make FOLDER` takes them: by name from A to Z
// whatever the case, ties broken by the bytes. Empty when the folder cannot be listed.
std::vector<std::string> clipsInFolder(const std::string& folder,
                                       platform::FileServices& files = platform::hostFileServices());

// How many clips the subfolders of `folder` hold, at any depth: those that clipsInFolder
// leaves out. Links to folders are not followed.
std::size_t clipsInSubfoldersOf(const std::string& folder,
                                platform::FileServices& files = platform::hostFileServices());

} // namespace zav
