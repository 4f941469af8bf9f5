/*
 * Measures files of chosen sizes with both functions, which agree up to 2 GiB - 1 and part from
 * there, as FileSizeOf answers in 32 signed bits and ClipSizeOf in 64.
 */
#include <gtest/gtest.h>

#include "base/FileSizeOf.h"
#include "support/HeldOpen.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

constexpr std::uint64_t TwoGiB = 1ull << 31;
constexpr std::uint64_t FourGiB = 1ull << 32;

TEST(ClipProbe, NothingToMeasureIsZero)
{
    testing::TempFolder folder;
    folder.write("empty.mp4", "");
    folder.makeFolder("folder.mp4");
    for (const char* name : {"missing.mp4", "empty.mp4", "folder.mp4"}) {
        EXPECT_EQ(FileSizeOf(folder.path(name)), 0) << name;
        EXPECT_EQ(ClipSizeOf(folder.path(name)), 0) << name;
    }
}

TEST(ClipProbe, LargeSizesKeepTheLow32BitsAsSigned)
{
    struct SizeCase {
        std::uint64_t size;
        std::int32_t fileSizeOf;
    };
    testing::TempFolder folder;
    // 2 GiB sets just the top bit, which reads as INT32_MIN; 4 GiB + 5 loses its 33rd bit and
    // leaves 5.
    for (const SizeCase& c : {SizeCase{1000, 1000}, SizeCase{TwoGiB - 1, INT32_MAX}, SizeCase{TwoGiB, INT32_MIN},
                              SizeCase{FourGiB - 1, -1}, SizeCase{FourGiB, 0}, SizeCase{FourGiB + 5, 5}}) {
        const std::string clip = folder.writeSparse("big.zav", c.size);
        EXPECT_EQ(FileSizeOf(clip), c.fileSizeOf) << c.size;
        EXPECT_EQ(ClipSizeOf(clip), static_cast<std::int64_t>(c.size)) << c.size;
    }
}

TEST(ClipProbe, AClipHeldOpenByAnotherProcessIsUnmeasurable)
{
    testing::TempFolder folder;
    const std::string clip = folder.write("busy.mp4", "12345");
    {
        testing::HeldOpen holder(clip);
        // A file of 4 GiB - 1 also gives -1 here; ClipSizeOf tells the two apart.
        EXPECT_EQ(FileSizeOf(clip), -1);
        EXPECT_EQ(ClipSizeOf(clip), UnmeasurableSize);
    }
    // The holder went out of scope with the inner braces.
    EXPECT_EQ(FileSizeOf(clip), 5) << "once released, the clip measures again";
}

} // namespace
} // namespace zav
