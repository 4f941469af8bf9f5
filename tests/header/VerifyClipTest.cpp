/*
 * Checks verifyClip by laying a clip and its header in a temporary folder and comparing the
 * returned problems and figures. One parameterised body serves the table of cases, where a row
 * gives the clip's size, the header's bytes and the problems expected; plain tests follow for long
 * names, reported figures, unreadable files and leaving the disk untouched. Throughout, a sound
 * header records the clip's size plus 96 and the clip's name without its extension. Problem lists
 * are compared as vectors, so their order counts.
 */
#include <gtest/gtest.h>

#include "header/HeaderBytes.h"
#include "header/VerifyClip.h"
#include "support/HeldOpen.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;
using Problems = std::vector<ClipProblem>;

// Takes the string by value, so the caller's copy stays as it was. The index is unchecked and must
// lie inside the string.
std::string withByte(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

struct VerifyCase {
    const char* name;
    std::string clipName;
    std::uint64_t clipSize; // written sparse
    std::string headerBytes;
    // Tells a header that is absent from one that is merely empty; when false, headerBytes is not
    // used.
    bool writeHeader;
    Problems problems;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // the raw bytes of the struct.
    friend void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }
};

class Verification : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(Verification, FindsEachProblem)
{
    const VerifyCase& c = GetParam();
    testing::TempFolder folder;
    // Two cases need clips of almost 4 GiB, which a sparse file gives without filling the disk.
    const std::string clip = folder.writeSparse(c.clipName, c.clipSize);
    if (c.writeHeader)
        folder.write("a.zav_hdr", c.headerBytes);
    const ClipVerification check = verifyClip(clip);
    EXPECT_EQ(check.Problems, c.problems);
    // The path is expected even when no header exists. It is fixed here, so a clip name in the
    // table must have the stem "a".
    EXPECT_EQ(check.HeaderPath, folder.path("a.zav_hdr"));
    EXPECT_EQ(check.matches(), c.problems.empty());
}

// 26 letters and 5 digits, one byte more than a title holds.
const std::string thirtyOne = "abcdefghijklmnopqrstuvwxyz01234";

// A 1000-byte clip needs 1096, so 1097 is wrong by one. Offsets 4 and 95 lie outside the size and
// the title, and changing either counts as wrong fixed bytes. At the top of the range, 2^32 - 97
// plus 96 is 0xFFFFFFFF and still fits; one byte more wraps to 0, and a header recording 0 must
// not pass as a match.
INSTANTIATE_TEST_SUITE_P(
    Clips, Verification,
    ::testing::Values(
        VerifyCase{"Matches", "a.zav", 1000, headerFileBytes(1096, "a"), true, {}},
        VerifyCase{"EmptyClipMatches", "a.zav", 0, headerFileBytes(96, "a"), true, {}},
        // Generation keeps whatever follows the 96 bytes of an older, longer header.
        VerifyCase{"LongerHeaderMatches", "a.zav", 7, headerFileBytes(103, "a") + "tail", true, {}},
        VerifyCase{"UpperCaseExtensionMatches", "a.ZAV", 5, headerFileBytes(101, "a"), true, {}},
        VerifyCase{"NoHeader", "a.zav", 1000, "", false, {ClipProblem::HeaderMissing}},
        VerifyCase{"WrongSize", "a.zav", 1000, headerFileBytes(1097, "a"), true, {ClipProblem::WrongSize}},
        VerifyCase{"WrongTitle", "a.zav", 1000, headerFileBytes(1096, "b"), true, {ClipProblem::WrongTitle}},
        VerifyCase{
            "TitleWithTrailingBytes", "a.zav", 1000, headerFileBytes(1096, "ab"), true, {ClipProblem::WrongTitle}},
        VerifyCase{"WrongFixedWord",
                   "a.zav",
                   1000,
                   withByte(headerFileBytes(1096, "a"), 4, 12),
                   true,
                   {ClipProblem::WrongFixedBytes}},
        VerifyCase{"WrongFixedTail",
                   "a.zav",
                   1000,
                   withByte(headerFileBytes(1096, "a"), 95, 1),
                   true,
                   {ClipProblem::WrongFixedBytes}},
        VerifyCase{"SizeAndTitleBothWrong",
                   "a.zav",
                   1,
                   headerFileBytes(1096, "x"),
                   true,
                   {ClipProblem::WrongSize, ClipProblem::WrongTitle}},
        VerifyCase{"ThirtyEightBytesIsTooShort",
                   "a.zav",
                   1000,
                   headerFileBytes(1096, "a").substr(0, 38),
                   true,
                   {ClipProblem::HeaderTooShort}},
        VerifyCase{"NinetyFiveBytesIsTooShort",
                   "a.zav",
                   1000,
                   headerFileBytes(1096, "a").substr(0, 95),
                   true,
                   {ClipProblem::HeaderTooShort}},
        // The header's arithmetic wraps; the largest clip that still fits matches.
        VerifyCase{"LargestClipThatFits", "a.zav", (1ull << 32) - 97, headerFileBytes(0xFFFFFFFFu, "a"), true, {}},
        VerifyCase{
            "ClipTooLarge", "a.zav", (1ull << 32) - 96, headerFileBytes(0, "a"), true, {ClipProblem::ClipTooLarge}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Verification, ALongNameIsComparedAsItsFirstThirtyBytes)
{
    testing::TempFolder folder;
    const std::string clip = folder.write(thirtyOne + ".zav", "x");
    // The clip is one byte, hence 97. The title stops at 30 bytes, dropping the final "4".
    folder.write(thirtyOne + ".zav_hdr", headerFileBytes(97, thirtyOne.substr(0, 30)));
    const ClipVerification check = verifyClip(clip);
    EXPECT_TRUE(check.matches());
    EXPECT_EQ(check.Title, thirtyOne.substr(0, 30));
}

TEST(Verification, ReportsTheFiguresItCompared)
{
    testing::TempFolder folder;
    const std::string clip = folder.write("a.zav", std::string(10, 'x'));
    // Wrong in three ways at once, so no recorded figure can be mistaken for its expected one:
    // 1096 against 10 + 96 = 106, "b" against "a", and a zero at offset 61.
    folder.write("a.zav_hdr", withByte(headerFileBytes(1096, "b"), 61, 0));
    const ClipVerification check = verifyClip(clip);
    EXPECT_EQ(check.ClipSize, 10);
    EXPECT_EQ(check.HeaderLength, 96u);
    EXPECT_EQ(check.RecordedSize, 1096u);
    EXPECT_EQ(check.ExpectedRecordedSize, 106u);
    EXPECT_EQ(check.Title, "b");
    EXPECT_EQ(check.ExpectedTitle, "a");
    EXPECT_EQ(check.FixedBytesMismatchAt, 61u);
}

TEST(Verification, ClipAndHeaderThatCannotBeRead)
{
    testing::TempFolder folder;
    // A folder at the header's name exists but cannot be read as a file, which sets Error as well
    // as the problem.
    folder.makeFolder("dir.zav_hdr");
    const ClipVerification unreadable = verifyClip(folder.write("dir.zav", ""));
    EXPECT_EQ(unreadable.Problems, Problems{ClipProblem::HeaderUnreadable});
    EXPECT_TRUE(unreadable.Error);

    // Both absences are listed, since a missing clip does not end the check. Absence alone leaves
    // Error unset.
    const ClipVerification missing = verifyClip(folder.path("gone.zav"));
    EXPECT_EQ(missing.Problems, (Problems{ClipProblem::ClipMissing, ClipProblem::HeaderMissing}));
    EXPECT_FALSE(missing.Error);
}

TEST(Verification, AClipHeldOpenCannotBeMeasured)
{
    testing::TempFolder folder;
    folder.write("h.zav_hdr", headerFileBytes(1096, "h"));
    // The holder must be a named object so that the clip stays open during verifyClip. The header
    // is right for 1000 bytes, leaving the clip as the sole problem.
    testing::HeldOpen holder(folder.write("h.zav", std::string(1000, 'x')));
    EXPECT_EQ(verifyClip(folder.path("h.zav")).Problems, Problems{ClipProblem::ClipUnmeasurable});
}

TEST(Verification, ChangesNothing)
{
    testing::TempFolder folder;
    folder.write("a.zav", "x");
    // Wrong in size (5, not 97) and in title, with extra bytes behind, so any attempt to repair or
    // trim it would show.
    const std::string header = headerFileBytes(5, "q") + "rest";
    folder.write("a.zav_hdr", header);
    verifyClip(folder.path("a.zav"));
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"a.zav", "a.zav_hdr"}));
    EXPECT_EQ(folder.read("a.zav_hdr"), header);
}

} // namespace
} // namespace zav
