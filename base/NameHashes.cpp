#include "base/NameHashes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

#include "base/PathRules.h"

namespace zav {
namespace {

// Spreads a hash so that every bit of the result depends on every bit of it.
std::uint64_t mixed(std::uint64_t hash)
{
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 33);
}

} // namespace

// A name is hashed eight bytes at a time, folded and as it is, in one pass, from states
// that start from the seed; each hash is then spread so that every bit depends on every
// byte, and cut to the bits it keeps.
NameHashes nameHashesOf(std::string_view name, std::uint64_t seed)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t folded = name.size() ^ seed;
    std::uint64_t exact = name.size() ^ 0x6c62272e07bb0142ull ^ std::rotl(seed, 32);
    for (std::size_t at = 0; at < name.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, name.data() + at, std::min<std::size_t>(8, name.size() - at));
        folded = std::rotl((folded ^ foldAsciiCaseOfWord(word)) * multiplier, 29);
        exact = std::rotl((exact ^ word) * multiplier, 29);
    }
    return {mixed(folded) >> (64 - FoldedHashBits) | 1, mixed(exact) >> (64 - ExactHashBits)};
}

std::uint64_t randomSeed()
{
    std::random_device source;
    return std::uint64_t{source()} << 32 ^ source();
}

std::uint64_t runSeed()
{
    static const std::uint64_t seed = randomSeed();
    return seed;
}

} // namespace zav
