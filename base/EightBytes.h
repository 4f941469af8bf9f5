#pragma once
// Tests on eight bytes at once, packed in a number, for the scans every clip's names go
// through (paths, result lines, journal fields): a run of bytes none of which matters is
// passed over a word at a time instead of a byte at a time. Each test is exact: it tells
// whether such a byte is there, whatever the other bytes hold.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zav::eightBytes {

inline constexpr std::uint64_t EveryByte = 0x0101010101010101ull;
inline constexpr std::uint64_t HighBits = EveryByte << 7;

// The eight bytes of `text` from `at` (at least eight must be there), in memory order.
inline std::uint64_t at(std::string_view text, std::size_t at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// Whether a byte of `word` is below `bound` (at most 0x80).
constexpr bool holdsByteBelow(std::uint64_t word, unsigned char bound)
{
    return ((word - EveryByte * bound) & ~word & HighBits) != 0;
}

// The top bit of each byte of `word` that is `byte`, and no other bit: no carry crosses
// from one byte to the next.
constexpr std::uint64_t whereByte(std::uint64_t word, char byte)
{
    constexpr std::uint64_t lowBits = EveryByte * 0x7F;
    const std::uint64_t zeroWhereByte = word ^ EveryByte * static_cast<unsigned char>(byte);
    return ~(((zeroWhereByte & lowBits) + lowBits) | zeroWhereByte | lowBits);
}

// Whether a byte of `word` is `byte`.
constexpr bool holdsByte(std::uint64_t word, char byte)
{
    return whereByte(word, byte) != 0;
}

// Whether every byte of `word` is printable ASCII, 0x20 to 0x7E. Where every byte is
// below 0x80, adding 1 to each sets a top bit only at 0x7F, and taking 0x20 from each only
// below 0x20; a carry or borrow across bytes comes only after such a byte, so it can hide
// or fake nothing.
constexpr bool allPrintableAscii(std::uint64_t word)
{
    return ((word | (word + EveryByte) | (word - EveryByte * 0x20)) & HighBits) == 0;
}

} // namespace zav::eightBytes
