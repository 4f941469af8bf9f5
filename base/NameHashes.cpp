#include "base/NameHashes.h"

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

constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;

// The bytes of `text` from `at` on, fewer than eight, in a word padded with zeros. Where
// a byte's place in a number is its place in memory, a tail after a whole word is loaded
// as the last eight bytes, shifted past those already hashed.
std::uint64_t tailAt(std::string_view text, std::size_t at)
{
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (text.size() >= 8) {
            std::memcpy(&word, text.data() + text.size() - 8, sizeof word);
            return word >> 8 * (at + 8 - text.size());
        }
    }
    for (std::size_t i = at; i < text.size(); ++i)
        word |= std::uint64_t{static_cast<unsigned char>(text[i])} << 8 * (i - at);
    return word;
}

// Calls `each` with the text's bytes eight at a time, the last word padded with zeros.
template <typename Each> void forEachWord(std::string_view text, Each each)
{
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        each(word);
    }
    if (at < text.size())
        each(tailAt(text, at));
}

} // namespace

// A name is hashed eight bytes at a time, folded and as it is, in one pass, from states
// that start from the seed; each hash is then spread so that every bit depends on every
// byte, and cut to the bits it keeps.
NameHashes nameHashesOf(std::string_view name, std::uint64_t seed)
{
    std::uint64_t folded = name.size() ^ seed;
    std::uint64_t exact = name.size() ^ 0x6c62272e07bb0142ull ^ std::rotl(seed, 32);
    forEachWord(name, [&](std::uint64_t word) {
        folded = std::rotl((folded ^ foldAsciiCaseOfWord(word)) * multiplier, 29);
        exact = std::rotl((exact ^ word) * multiplier, 29);
    });
    return {mixed(folded) >> (64 - FoldedHashBits) | 1, mixed(exact) >> (64 - ExactHashBits)};
}

std::uint64_t pathHashOf(std::string_view path)
{
    const std::uint64_t seed = runSeed();
    std::uint64_t hash = path.size() ^ seed;
    forEachWord(path, [&](std::uint64_t word) { hash = std::rotl((hash ^ word) * multiplier, 29); });
    return mixed(hash);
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
