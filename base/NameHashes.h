#pragma once
// Hashes of a file name for tables that hold many names in little room: 40 bits of its
// folded form (A to Z taken as a to z) and 24 of its exact spelling, in eight bytes.
// Both depend on a seed drawn at random, so that nobody can choose names that pile up
// in one corner of a table or pass for one another: the same names fall elsewhere on
// every run.
#include <cstdint>
#include <string_view>

namespace zav {

inline constexpr unsigned FoldedHashBits = 40;
inline constexpr unsigned ExactHashBits = 64 - FoldedHashBits;

struct NameHashes {
    std::uint64_t Folded : FoldedHashBits; // odd, so that 0 can mark an empty slot
    std::uint64_t Exact : ExactHashBits;

    // Both in one number, the folded hash above: names of one folded form sort next to
    // each other.
    std::uint64_t packed() const { return std::uint64_t{Folded} << ExactHashBits | Exact; }
};

NameHashes nameHashesOf(std::string_view name, std::uint64_t seed);

// A hash of a whole path as it is spelled, under this run's seed, for the run's tables
// of paths: cheaper than the standard library's, and as hard to choose names against.
std::uint64_t pathHashOf(std::string_view path);

// A new seed from the system's source of randomness.
std::uint64_t randomSeed();
// The seed of this run, drawn on first use: for tables that must agree with each other.
std::uint64_t runSeed();

} // namespace zav
