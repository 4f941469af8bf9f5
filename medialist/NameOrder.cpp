#include "medialist/NameOrder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/PathRules.h"

namespace zav {
namespace {

// The first eight bytes of a name with A to Z folded, as a number that compares as those
// bytes do, made once for each name before the sort.
struct SortKey {
    std::uint64_t Start = 0;
    FolderNames::Ref Index = 0; // what the name is found by
};

constexpr std::size_t KeyBytes = 8;

SortKey sortKeyOf(std::string_view name, FolderNames::Ref index)
{
    SortKey key;
    key.Index = index;
    for (std::size_t i = 0; i < KeyBytes; ++i)
        key.Start = key.Start << 8 | (i < name.size() ? static_cast<unsigned char>(foldAsciiLetter(name[i])) : 0u);
    return key;
}

// The folded names compared from byte 8 on, folding as it goes: only names that agree
// in their first eight folded bytes come here. Where a byte's place in a number is its
// place in memory (little-endian hosts), eight bytes are compared at a time.
int compareFoldedRest(std::string_view a, std::string_view b)
{
    std::size_t i = KeyBytes;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= a.size() && i + 8 <= b.size(); i += 8) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            x = foldAsciiCaseOfWord(x);
            y = foldAsciiCaseOfWord(y);
            if (x != y) {
                // The first byte that differs is the lowest.
                const int shift = std::countr_zero(x ^ y) / 8 * 8;
                return (x >> shift & 0xFF) < (y >> shift & 0xFF) ? -1 : 1;
            }
        }
    }
    for (; i < a.size() && i < b.size(); ++i) {
        const auto x = static_cast<unsigned char>(foldAsciiLetter(a[i]));
        const auto y = static_cast<unsigned char>(foldAsciiLetter(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Sorts the keys by the names they stand for, which `nameOf` finds by a key's Index.
template <typename NameOf> void sortKeys(std::vector<SortKey>& keys, NameOf nameOf)
{
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.Start != b.Start)
            return a.Start < b.Start;
        const std::string_view nameA = nameOf(a.Index);
        const std::string_view nameB = nameOf(b.Index);
        const int rest = compareFoldedRest(nameA, nameB);
        return rest != 0 ? rest < 0 : nameA < nameB;
    });
}

} // namespace

void sortByName(const FolderNames& names, std::vector<FolderNames::Ref>& refs)
{
    std::vector<SortKey> keys;
    keys.reserve(refs.size());
    for (const FolderNames::Ref ref : refs)
        keys.push_back(sortKeyOf(names[ref], ref));
    sortKeys(keys, [&names](FolderNames::Ref ref) { return names[ref]; });
    std::transform(keys.begin(), keys.end(), refs.begin(), [](const SortKey& key) { return key.Index; });
}

void sortByName(std::vector<std::string>& paths)
{
    std::vector<SortKey> keys;
    keys.reserve(paths.size());
    for (std::size_t at = 0; at < paths.size(); ++at)
        keys.push_back(sortKeyOf(paths[at], static_cast<FolderNames::Ref>(at)));
    sortKeys(keys, [&paths](FolderNames::Ref at) { return std::string_view(paths[at]); });
    std::vector<std::string> sorted;
    sorted.reserve(paths.size());
    for (const SortKey& key : keys)
        sorted.push_back(std::move(paths[key.Index]));
    paths = std::move(sorted);
}

} // namespace zav
