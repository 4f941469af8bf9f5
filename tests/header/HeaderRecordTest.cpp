/*
 * Checks both directions of the header's bytes: building them from a clip's size and path, and
 * reading size and title back. Building takes the path through titleBytesOf, buildHeader and
 * packHeader and compares the whole result with headerFileBytes. Reading hands readHeader the
 * leading ReadSize bytes of such a file, so neither direction relies on the other.
 */
#include <gtest/gtest.h>

#include "header/ClipTitle.h"
#include "header/HeaderBytes.h"
#include "header/HeaderRecord.h"

namespace zav {
namespace {

std::string asString(const HeaderBytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

struct BuildCase {
    const char* name;
    std::int32_t clipSize;
    std::string clipPath;
    // The clip's size plus 96, modulo 2^32: 1000 gives 1096, -1 gives 95, and INT32_MIN gives
    // 0x80000060.
    std::uint32_t recordedSize;
    std::string titleField;

    friend void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
};

class HeaderBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(HeaderBuild, PacksEveryByte)
{
    const BuildCase& c = GetParam();
    // POSIX rules are fixed here because the cases' paths use forward slashes, whatever system
    // runs the tests.
    const std::string title = titleBytesOf(PathRules(PathFlavour::Posix), c.clipPath);
    EXPECT_EQ(asString(packHeader(buildHeader(c.clipSize, title))),
              testing::headerFileBytes(c.recordedSize, c.titleField));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, HeaderBuild,
    ::testing::Values(BuildCase{"Empty", 0, "/c/x.zav", 96, "x"}, BuildCase{"Thousand", 1000, "/c/a.mp4", 1096, "a"},
                      BuildCase{"Unmeasurable", -1, "/c/x.zav", 95, "x"},
                      BuildCase{"TwoGiB", INT32_MIN, "/c/x.zav", 0x80000060u, "x"},
                      BuildCase{"ThirtyBytesNoTerminator", 5, "/c/abcdefghijklmnopqrstuvwxyz0123.mp4", 101,
                                "abcdefghijklmnopqrstuvwxyz0123"},
                      // 29 ASCII bytes and 가 (B0 A1): the cut keeps the lead byte alone.
                      BuildCase{"CutInsideDoubleByte", 7, "/c/abcdefghijklmnopqrstuvwxyz012\xEA\xB0\x80.mp4", 103,
                                "abcdefghijklmnopqrstuvwxyz012\xB0"},
                      BuildCase{"Hangul", 1, "/c/\xEA\xB0\x80\xEB\x82\x98.k3g", 97, "\xB0\xA1\xB3\xAA"},
                      BuildCase{"NoCodePage949Form", 1,
                                "/c/a\xF0\x9F\x8E\xAC"
                                "b.mp4",
                                97, "a?b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderRead, TakesSizeAndTitleUpToFirstZero)
{
    struct ReadCase {
        std::string titleField;
        std::string title;
    };
    // The 30-letter title fills its field and leaves no zero to stop at, so the field's length
    // must end it.
    for (const ReadCase& c : {ReadCase{"movie", "movie"}, ReadCase{std::string("\0abc", 4), ""},
                              ReadCase{"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxyz0123"}}) {
        // Four different bytes, so a reading that takes them in another order gives another
        // number.
        const std::string file = testing::headerFileBytes(0x04030201u, c.titleField);
        std::array<std::uint8_t, THeaderRecord::ReadSize> first{};
        std::copy_n(file.begin(), first.size(), first.begin());
        const HeaderReading reading = readHeader(first);
        EXPECT_EQ(reading.RecordedSize, 0x04030201u);
        EXPECT_EQ(reading.Title, c.title);
    }
}

} // namespace
} // namespace zav
