/*
 * Answers from memory which spellings of a name a folder holds. Lookups and updates alike go
 * through namesIn, which calls the lister on the first request for a folder and keeps the names
 * under their folded hashes. The disk is not asked again after that, so the caller has to report
 * its changes through added and removed.
 */
#include "header/CaseBlindFolders.h"

#include <algorithm>

namespace zav {
namespace {

// FNV-1a over the name with its ASCII letters folded.
std::uint64_t foldedHash(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        // The cast keeps bytes from 0x80 up from being sign-extended into the hash's upper bits;
        // the product wraps modulo 2^64.
        hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
    }
    return hash;
}

bool sameButForCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && foldAsciiCase(a) == foldAsciiCase(b);
}

} // namespace

CaseBlindFolders::Names& CaseBlindFolders::namesIn(const std::string& folder)
{
    const auto known = folders_.find(folder);
    if (known != folders_.end())
        return known->second;
    // The entry exists even if the lister gives no names, so an empty folder is not listed again.
    // References to it stay valid as other folders are added.
    Names& names = folders_[folder];
    lister_(folder, [&names](std::string_view name) { names.emplace(foldedHash(name), std::string(name)); });
    return names;
}

std::vector<std::string> CaseBlindFolders::otherCasesOf(const std::string& path)
{
    const std::string folder = rules_.directoryPart(path);
    const std::string name = rules_.fileName(path);
    const auto [first, last] = namesIn(folder).equal_range(foldedHash(name));
    std::vector<std::string> others;
    // Different names can share a hash, so each candidate is compared in full.
    for (auto it = first; it != last; ++it)
        if (it->second != name && sameButForCase(it->second, name))
            others.push_back(folder + it->second);
    // The multimap's order is unspecified; sorting makes the result repeatable.
    std::sort(others.begin(), others.end());
    return others;
}

bool CaseBlindFolders::holdsAnyCaseOf(const std::string& path)
{
    const std::string name = rules_.fileName(path);
    const auto [first, last] = namesIn(rules_.directoryPart(path)).equal_range(foldedHash(name));
    return std::any_of(first, last, [&name](const auto& entry) { return sameButForCase(entry.second, name); });
}

void CaseBlindFolders::added(const std::string& path)
{
    const std::string name = rules_.fileName(path);
    namesIn(rules_.directoryPart(path)).emplace(foldedHash(name), name);
}

void CaseBlindFolders::removed(const std::string& path)
{
    const std::string name = rules_.fileName(path);
    Names& names = namesIn(rules_.directoryPart(path));
    const auto [first, last] = names.equal_range(foldedHash(name));
    // Only the exact spelling goes: removing x.zav leaves X.ZAV in the index.
    const auto found = std::find_if(first, last, [&name](const auto& entry) { return entry.second == name; });
    if (found != last)
        names.erase(found);
}

} // namespace zav
