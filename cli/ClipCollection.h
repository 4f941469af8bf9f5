#pragma once
// Turns the paths a command is given into the files it works on, handed out as they are
// met: a named file is taken when it is of a kind the command wants, a folder gives the
// files in it that the command wants, sorted by name, and with `Recursive` then those of
// each subfolder. Only one folder's names are held at a time, so a tree of any size
// costs no more memory than its largest folder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/NamedPaths.h"
#include "platform/FileServices.h"

namespace zav::cli {

enum class WantedFiles {
    MediaClips,         // ".zav", ".k3g", ".3gp" and ".mp4": what header generation takes
    ZavClipsAndHeaders, // ".zav" clips and ".zav_hdr" headers: what verification looks at
};

// The names of one folder listing, packed into large blocks rather than one string
// each; a block is never moved, so a folder of many names costs no copy as it grows.
class FolderNames {
  public:
    void add(std::string_view name, platform::PathKind kind);
    std::size_t size() const { return starts_.size(); }
    // What the listing said stands under the name, a link not followed.
    platform::PathKind kindOf(std::size_t i) const { return kinds_[i]; }
    std::string_view operator[](std::size_t i) const
    {
        const char* name = blocks_[starts_[i] >> BlockBits].get() + (starts_[i] & (BlockSize - 1));
        const auto length =
            static_cast<std::size_t>(static_cast<unsigned char>(name[-2]) | static_cast<unsigned char>(name[-1]) << 8);
        return {name, length};
    }

  private:
    static constexpr unsigned BlockBits = 18;
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockBits;

    std::vector<std::unique_ptr<char[]>> blocks_; // the names, each after its length in two bytes
    std::size_t used_ = BlockSize;                // bytes taken in the last block
    std::vector<std::uint32_t> starts_;           // block number and offset of each name
    std::vector<platform::PathKind> kinds_;
};

// The files that one folder gives.
struct FolderFiles {
    std::string Prefix;               // the folder's path and a separator: "clips/"
    FolderNames Names;                // every name the folder holds, subfolders included, in no order
    std::vector<std::uint32_t> Clips; // indices into Names, sorted by name
    std::vector<std::uint32_t> Headers;

    std::string pathOf(std::uint32_t index) const { return Prefix + std::string(Names[index]); }
};

// What a command does with the files as they are met.
class CollectedFiles {
  public:
    virtual ~CollectedFiles() = default;
    // A clip named on the command line or in the list.
    virtual void namedClip(const std::string& path) = 0;
    // A header so named; only for ZavClipsAndHeaders.
    virtual void namedHeader(const std::string&) {}
    virtual void folder(const FolderFiles& files) = 0;
    // A path that gives nothing to work on, with the reason.
    virtual void error(const std::string& path, const std::string& reason) = 0;
};

// Files come in the order of `paths`; within a folder its own files come first, by name,
// then each subfolder's, by name. Links to folders are not followed, so no loop is walked.
void collectFiles(NamedPaths& paths, WantedFiles wanted, bool recursive, CollectedFiles& collected);

} // namespace zav::cli
