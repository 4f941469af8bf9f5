#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/NameHashes.h"

namespace zav {
namespace {

bool inFirstCorner(const NameHashes& hashes)
{
    // The top 8 of the 40 folded bits: where a table places the name, to 1/256 of it.
    return hashes.Folded >> 32 == 0;
}

// Names chosen to crowd one corner of every table under one seed spread out under the
// seeds that tables draw, so that nobody who can name files can slow a run down.
TEST(NameHashes, NamesCrowdedUnderOneSeedSpreadUnderAnother)
{
    std::vector<std::string> crowded;
    for (int i = 0; crowded.size() < 1000; ++i) {
        // Appended rather than added up: g++ 12 at -O3 takes "c" + ... for an overlapping copy.
        std::string name = std::to_string(i);
        name.insert(0, 1, 'c').append(".zav");
        if (inFirstCorner(nameHashesOf(name, 0)))
            crowded.push_back(std::move(name));
    }
    const std::uint64_t seed = randomSeed();
    ASSERT_NE(seed, randomSeed());
    const auto stillCrowded = std::count_if(crowded.begin(), crowded.end(), [&](const std::string& name) {
        return inFirstCorner(nameHashesOf(name, seed));
    });
    // About 4 of the 1000 fall there by chance.
    EXPECT_LT(stillCrowded, 40);
}

TEST(NameHashes, NamesOfOneFoldedFormShareTheirFoldedHash)
{
    constexpr std::uint64_t seed = 20261214;
    const NameHashes lower = nameHashesOf("clip 1 of a long name.zav_hdr", seed);
    const NameHashes mixed = nameHashesOf("Clip 1 OF a long NAME.ZAV_HDR", seed);
    EXPECT_EQ(lower.Folded, mixed.Folded);
    EXPECT_NE(lower.Exact, mixed.Exact);
    EXPECT_NE(lower.Folded, nameHashesOf("clip 2 of a long name.zav_hdr", seed).Folded);
    EXPECT_EQ(lower.Folded & 1, 1u);
}

// Names are hashed a word at a time, their tail in one load: every byte of every length
// must count, wherever it falls, and case must count only in the exact hash.
TEST(NameHashes, EveryByteOfANameOfAnyLengthCounts)
{
    constexpr std::uint64_t seed = 20261219;
    std::size_t unnoticed = 0;
    for (std::size_t length = 1; length <= 25; ++length) {
        const std::string name(length, 'a');
        const NameHashes hashes = nameHashesOf(name, seed);
        EXPECT_EQ(nameHashesOf(std::string(length, 'A'), seed).Folded, hashes.Folded) << "length " << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = name;
            other[at] = 'b';
            const NameHashes changed = nameHashesOf(other, seed);
            unnoticed += changed.Folded == hashes.Folded || changed.Exact == hashes.Exact;
            unnoticed += pathHashOf(other) == pathHashOf(name);
            other[at] = 'A';
            unnoticed += nameHashesOf(other, seed).Folded != hashes.Folded;
        }
    }
    EXPECT_EQ(unnoticed, 0u);
}

} // namespace
} // namespace zav
