#include <gtest/gtest.h>

#include <random>

#include "base/EightBytes.h"

namespace zav {
namespace {

struct ByteByByte {
    bool below = false;
    std::uint64_t equal = 0; // the top bit of each byte equal to the one looked for
    bool printable = true;
};

ByteByByte lookAt(std::uint64_t word, unsigned char bound, char byte)
{
    ByteByByte seen;
    for (int i = 0; i < 8; ++i) {
        const auto b = static_cast<unsigned char>(word >> (8 * i));
        seen.below = seen.below || b < bound;
        if (b == static_cast<unsigned char>(byte))
            seen.equal |= std::uint64_t{0x80} << (8 * i);
        seen.printable = seen.printable && b >= 0x20 && b < 0x7F;
    }
    return seen;
}

// The word tests must agree with a byte loop whatever the other bytes hold: bytes next to
// the one looked for (a borrow or carry from one byte must not hide or fake another), and
// bytes from 0x80 up, which UTF-8 names are full of.
TEST(EightBytes, AgreesWithALoopOverTheBytes)
{
    std::mt19937_64 random(20261215);
    const unsigned char edges[] = {0x00, 0x01, 0x1F, 0x20, 0x21, 0x25, 0x2E, 0x2F, 0x30,
                                   0x7E, 0x7F, 0x80, 0x81, 0xBF, 0xEA, 0xFE, 0xFF};
    const unsigned char bounds[] = {1, 0x20, 0x80};
    const char bytes[] = {'/', '.', '%', '\x7F', '\\', ':'};
    for (int round = 0; round < 200000; ++round) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i) {
            const std::uint64_t r = random();
            const unsigned char b = r % 2 ? edges[r / 2 % sizeof edges] : static_cast<unsigned char>(r >> 8);
            word |= std::uint64_t{b} << (8 * i);
        }
        const unsigned char bound = bounds[round % 3];
        const char byte = bytes[round % 6];
        const ByteByByte expected = lookAt(word, bound, byte);
        ASSERT_EQ(eightBytes::holdsByteBelow(word, bound), expected.below) << std::hex << word;
        ASSERT_EQ(eightBytes::whereByte(word, byte), expected.equal) << std::hex << word;
        ASSERT_EQ(eightBytes::holdsByte(word, byte), expected.equal != 0) << std::hex << word;
        ASSERT_EQ(eightBytes::allPrintableAscii(word), expected.printable) << std::hex << word;
    }
}

} // namespace
} // namespace zav
