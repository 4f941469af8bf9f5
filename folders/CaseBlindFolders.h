#pragma once
// Names compared without regard to case, as on the memory cards that clips end up on
// and on Windows: x.ZAV and x.zav are one name. Each folder a run works in is listed
// once, when first needed, and then kept up to date with the run's own renames and
// new headers, so that looking a name up costs no folder listing per clip.
//
// Only ZAV names and header names (".zav", ".zav_hdr" in any case) are kept: a run asks
// about no others, and no other name is the same as one of them but for case. Asking
// about another name finds nothing; adding or removing one changes nothing.
//
// A folder of many thousand clips is kept small: each name as two hashes in eight bytes
// (NameHashes, seeded for each index), and the names themselves only where two or more
// share a folded form. A name is spelled out from a second listing only when a lookup
// meets a name that differs from it but for case, which an ordinary run never does.
// The exact hash only tells a name from the others of its folded form; where the caller
// has found the name missing as spelled, the others are compared by their spelling.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/NameHashes.h"
#include "base/PathRules.h"

namespace zav {

class CaseBlindFolders {
  public:
    using NameLister = std::function<void(const std::string& folder, const std::function<void(std::string_view)>&)>;

    // `seed` places the names in their tables: a new one for each index unless given.
    CaseBlindFolders(PathRules rules, NameLister lister, std::uint64_t seed = randomSeed())
        : rules_(rules), lister_(std::move(lister)), seed_(seed)
    {
    }

    // The paths in `path`'s folder whose names are the same as its file name but for
    // case, `path` itself left out; sorted.
    std::vector<std::string> otherCasesOf(const std::string& path);
    // The same for a path the caller has just found missing under its exact name: every
    // name of the folder that is the same but for case, each compared by its spelling.
    std::vector<std::string> casesOfMissing(const std::string& path);
    // The paths in `path`'s folder whose names are the same as its file name whatever
    // their case, `path` itself included when the folder holds it; sorted.
    std::vector<std::string> casesOf(const std::string& path);
    // Whether any name in the folder is the same as `path`'s but for case, itself included.
    bool holdsAnyCaseOf(const std::string& path);

    void added(const std::string& path);
    void removed(const std::string& path);
    // Forgets every folder: each is listed again when next asked about (another run has
    // worked in it meanwhile).
    void forget();

  private:
    struct Folder;

  public:
    // A path's name as this index knows it: found once (its folder, its hashes), then asked
    // about and changed as often as needed. It refers to the path, which must outlive it.
    class Name {
        friend class CaseBlindFolders;
        std::string_view FolderPath;
        std::string_view Text;
        NameHashes Hashes{0, 0};
        Folder* Names = nullptr; // null for a name that is not kept
    };

    Name nameOf(const std::string& path);
    std::vector<std::string> otherCasesOf(const Name& name);
    std::vector<std::string> casesOfMissing(const Name& name);
    bool holdsAnyCaseOf(const Name& name);
    void added(const Name& name);
    void removed(const Name& name);

  private:
    // The hashes of one folder's names in an open-addressing table.
    class HashTable {
      public:
        // Makes room for `count` names in all without a rebuild on the way.
        void reserve(std::size_t count);
        void add(NameHashes name);
        void remove(NameHashes name);
        // How many names have `name`'s folded form, and whether `name` itself is one.
        std::size_t countFolded(NameHashes name, bool& holdsExact) const;

      private:
        std::size_t firstSlot(std::uint64_t folded) const;
        std::size_t nextSlot(std::size_t at) const;
        void rebuild(std::size_t capacity);

        std::vector<NameHashes> slots_;
        std::size_t live_ = 0;
    };

    struct Folder {
        HashTable Hashes;
        // The names of each folded form that more than one name has had, or that a
        // lookup needed spelled out, by its hash.
        std::unordered_map<std::uint64_t, std::vector<std::string>> Spelled;
        // How often the folder was listed again for one form; past a few times, every
        // name is kept spelled out, so that no folder is listed once per clip.
        std::size_t Listings = 0;
        bool AllSpelled = false;
    };

    // One name looked up: how many names of its folder have its folded form, and
    // whether it is one of them.
    struct Lookup {
        const Name& Of;
        std::size_t Count = 0;
        bool Holds = false;
    };

    Lookup lookUp(const Name& name) const;
    std::vector<std::string> otherCasesOf(const Lookup& lookup);
    // The names of the lookup's folded form that are the same as its name but for case,
    // compared by their spelling; with `withItself` the name itself too.
    std::vector<std::string> spelledCases(const Lookup& lookup, bool withItself);
    Folder& namesIn(std::string_view folderPath);
    std::vector<std::string>& spelledGroup(std::string_view folder, Folder& names, std::uint64_t folded);

    PathRules rules_;
    NameLister lister_;
    std::uint64_t seed_;
    std::unordered_map<std::string, Folder> folders_;
    // The folder of the last look-up: a run works in one folder for many clips in a row.
    const std::string* lastFolder_ = nullptr;
    Folder* lastNames_ = nullptr;
};

} // namespace zav
