#include "folders/CaseBlindFolders.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace zav {
namespace {

// Folded hashes are odd, so that 0 marks an empty slot.
constexpr std::uint64_t EmptySlot = 0;

// A ZAV name or a header name, the only names kept.
bool isKept(std::string_view name)
{
    const std::string_view extension = PathRules::host().extensionIn(name);
    return sameButForAsciiCase(extension, PathRules::ZavExtension) ||
           sameButForAsciiCase(extension, PathRules::HeaderExtension);
}

} // namespace

// The table has any number of slots, not only a power of two, so that it is no larger
// than its names need: the top 24 bits of the folded hash, scaled to the slot count,
// give the first slot to try.
std::size_t CaseBlindFolders::HashTable::firstSlot(std::uint64_t folded) const
{
    return static_cast<std::size_t>((folded >> (FoldedHashBits - 24)) * slots_.size() >> 24);
}

std::size_t CaseBlindFolders::HashTable::nextSlot(std::size_t at) const
{
    return at + 1 == slots_.size() ? 0 : at + 1;
}

// A folder of many clips holds as many names as its listing reserves room for only at
// the end of its run, so the table is made no larger than seven names in eight slots
// then: a look-up runs longer only near the end, and a large folder's table is a seventh
// smaller than at three in four.
void CaseBlindFolders::HashTable::reserve(std::size_t count)
{
    if (8 * count > 7 * slots_.size())
        rebuild(std::max<std::size_t>(16, 8 * count / 7 + 1));
}

void CaseBlindFolders::HashTable::rebuild(std::size_t capacity)
{
    std::vector<NameHashes> old = std::move(slots_);
    slots_.assign(capacity, NameHashes{0, 0});
    live_ = 0;
    for (const NameHashes& slot : old)
        if (slot.Folded != EmptySlot)
            add(slot);
}

void CaseBlindFolders::HashTable::add(NameHashes name)
{
    // At most seven slots in eight used; a rebuild leaves at most three in five.
    if (8 * (live_ + 1) > 7 * slots_.size())
        rebuild(std::max<std::size_t>(16, 5 * (live_ + 1) / 3));
    std::size_t at = firstSlot(name.Folded);
    while (slots_[at].Folded != EmptySlot)
        at = nextSlot(at);
    ++live_;
    slots_[at] = name;
}

// Empties the slot and moves later slots of the run back into the gap where their
// first slot allows, so that no run is broken and no marker of removal piles up.
void CaseBlindFolders::HashTable::remove(NameHashes name)
{
    if (slots_.empty())
        return;
    std::size_t gap = firstSlot(name.Folded);
    while (slots_[gap].Folded != name.Folded || slots_[gap].Exact != name.Exact) {
        if (slots_[gap].Folded == EmptySlot)
            return;
        gap = nextSlot(gap);
    }
    for (std::size_t at = nextSlot(gap); slots_[at].Folded != EmptySlot; at = nextSlot(at)) {
        const std::size_t home = firstSlot(slots_[at].Folded);
        // The slot may stay when its first slot lies after the gap, up to itself.
        const bool stays = gap <= at ? gap < home && home <= at : gap < home || home <= at;
        if (!stays) {
            slots_[gap] = slots_[at];
            gap = at;
        }
    }
    slots_[gap] = NameHashes{0, 0};
    --live_;
}

std::size_t CaseBlindFolders::HashTable::countFolded(NameHashes name, bool& holdsExact) const
{
    std::size_t count = 0;
    holdsExact = false;
    if (!slots_.empty())
        for (std::size_t at = firstSlot(name.Folded); slots_[at].Folded != EmptySlot; at = nextSlot(at))
            if (slots_[at].Folded == name.Folded) {
                ++count;
                holdsExact = holdsExact || slots_[at].Exact == name.Exact;
            }
    return count;
}

CaseBlindFolders::Name CaseBlindFolders::nameOf(const std::string& path)
{
    Name name;
    const std::size_t nameStart = rules_.fileNameStart(path);
    name.FolderPath = std::string_view(path).substr(0, nameStart);
    name.Text = std::string_view(path).substr(nameStart);
    if (!isKept(name.Text))
        return name;
    name.Hashes = nameHashesOf(name.Text, seed_);
    name.Names = &namesIn(name.FolderPath);
    return name;
}

CaseBlindFolders::Lookup CaseBlindFolders::lookUp(const Name& name) const
{
    Lookup lookup{name};
    if (name.Names)
        lookup.Count = name.Names->Hashes.countFolded(name.Hashes, lookup.Holds);
    return lookup;
}

CaseBlindFolders::Folder& CaseBlindFolders::namesIn(std::string_view folderPath)
{
    if (lastFolder_ && *lastFolder_ == folderPath)
        return *lastNames_;
    const std::string folder(folderPath);
    const auto known = folders_.find(folder);
    if (known != folders_.end()) {
        lastFolder_ = &known->first;
        lastNames_ = &known->second;
        return known->second;
    }
    const auto [made, inserted] = folders_.try_emplace(folder);
    Folder& names = made->second;
    lastFolder_ = &made->first;
    lastNames_ = &names;
    // The hashes are gathered first so that the table is made once at its size, with room
    // for a header beside each name (most names are clips, and a run adds their headers).
    // A deque grows without moving what it holds, so gathering costs no second copy.
    std::deque<NameHashes> listed;
    std::size_t allNames = 0;
    lister_(folder, [&](std::string_view name) {
        ++allNames;
        if (!isKept(name))
            return;
        listed.push_back(nameHashesOf(name, seed_));
    });
    // Room for a ZAV name and a header for each name: what a folder of clips comes to.
    names.Hashes.reserve(2 * allNames);
    std::unordered_set<std::uint64_t> shared;
    for (const NameHashes hashes : listed) {
        bool holds = false;
        if (names.Hashes.countFolded(hashes, holds) != 0)
            shared.insert(hashes.Folded);
        names.Hashes.add(hashes);
    }
    listed = {};
    // Names that differ only in case are rare: they alone are listed again, to be kept.
    if (!shared.empty())
        lister_(folder, [&](std::string_view name) {
            if (!isKept(name))
                return;
            if (const std::uint64_t folded = nameHashesOf(name, seed_).Folded; shared.count(folded) != 0)
                names.Spelled[folded].emplace_back(name);
        });
    return names;
}

// The names of one folded form, listed again the first time they are needed. A folder
// whose names often differ from what is asked but for case (headers all in capitals,
// say) is listed a few times at most: then every name is spelled out at once.
std::vector<std::string>& CaseBlindFolders::spelledGroup(std::string_view folder, Folder& names, std::uint64_t folded)
{
    constexpr std::size_t listingsBeforeAll = 16;
    const auto known = names.Spelled.find(folded);
    if (known != names.Spelled.end() || names.AllSpelled)
        return known != names.Spelled.end() ? known->second : names.Spelled[folded];
    names.AllSpelled = ++names.Listings > listingsBeforeAll;
    std::unordered_set<std::uint64_t> alreadySpelled;
    if (names.AllSpelled)
        for (const auto& [form, group] : names.Spelled)
            alreadySpelled.insert(form);
    lister_(std::string(folder), [&](std::string_view name) {
        if (!isKept(name))
            return;
        const std::uint64_t form = nameHashesOf(name, seed_).Folded;
        if (form == folded || (names.AllSpelled && alreadySpelled.count(form) == 0))
            names.Spelled[form].emplace_back(name);
    });
    return names.Spelled[folded];
}

std::vector<std::string> CaseBlindFolders::otherCasesOf(const std::string& path)
{
    return otherCasesOf(nameOf(path));
}

// Where one name of the form is kept and its exact hash is the path's, that name is the
// path's own; otherwise the names of the form are spelled out and compared.
std::vector<std::string> CaseBlindFolders::casesOf(const std::string& path)
{
    const Name name = nameOf(path);
    const Lookup lookup = lookUp(name);
    if (lookup.Count == 1 && lookup.Holds)
        return {path};
    return spelledCases(lookup, true);
}

bool CaseBlindFolders::holdsAnyCaseOf(const std::string& path)
{
    return holdsAnyCaseOf(nameOf(path));
}

void CaseBlindFolders::added(const std::string& path)
{
    added(nameOf(path));
}

void CaseBlindFolders::removed(const std::string& path)
{
    removed(nameOf(path));
}

void CaseBlindFolders::forget()
{
    folders_.clear();
    lastFolder_ = nullptr;
    lastNames_ = nullptr;
}

std::vector<std::string> CaseBlindFolders::otherCasesOf(const Name& name)
{
    return otherCasesOf(lookUp(name));
}

std::vector<std::string> CaseBlindFolders::casesOfMissing(const std::string& path)
{
    return casesOfMissing(nameOf(path));
}

// Whatever the exact hashes say, the name is not there: a name of its folded form whose
// hash matches is compared too, and never taken for it.
std::vector<std::string> CaseBlindFolders::casesOfMissing(const Name& name)
{
    return spelledCases(lookUp(name), false);
}

std::vector<std::string> CaseBlindFolders::otherCasesOf(const Lookup& lookup)
{
    if (lookup.Count == 1 && lookup.Holds)
        return {};
    return spelledCases(lookup, false);
}

std::vector<std::string> CaseBlindFolders::spelledCases(const Lookup& lookup, bool withItself)
{
    const Name& name = lookup.Of;
    if (lookup.Count == 0)
        return {};
    std::vector<std::string> cases;
    for (const std::string& other : spelledGroup(name.FolderPath, *name.Names, name.Hashes.Folded))
        if ((withItself || other != name.Text) && sameButForAsciiCase(other, name.Text))
            cases.push_back(std::string(name.FolderPath) + other);
    std::sort(cases.begin(), cases.end());
    return cases;
}

bool CaseBlindFolders::holdsAnyCaseOf(const Name& name)
{
    const Lookup lookup = lookUp(name);
    return lookup.Count != 0 && (lookup.Holds || !otherCasesOf(lookup).empty());
}

void CaseBlindFolders::added(const Name& name)
{
    if (!name.Names)
        return;
    Folder& names = *name.Names;
    // A second name of one folded form: from now on the names of the form are kept.
    if (lookUp(name).Count != 0 || names.Spelled.count(name.Hashes.Folded) != 0 || names.AllSpelled) {
        std::vector<std::string>& group = spelledGroup(name.FolderPath, names, name.Hashes.Folded);
        if (std::find(group.begin(), group.end(), name.Text) == group.end())
            group.emplace_back(name.Text);
    }
    names.Hashes.add(name.Hashes);
}

void CaseBlindFolders::removed(const Name& name)
{
    if (!name.Names)
        return;
    Folder& names = *name.Names;
    names.Hashes.remove(name.Hashes);
    const auto group = names.Spelled.find(name.Hashes.Folded);
    if (group == names.Spelled.end())
        return;
    const auto found = std::find(group->second.begin(), group->second.end(), name.Text);
    if (found != group->second.end())
        group->second.erase(found);
}

} // namespace zav
