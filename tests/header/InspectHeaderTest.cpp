/*
 * Writes headers and clips into a temporary folder and checks what an inspection says of them:
 * three lines for name, size and title, or a failure. The clip is looked for beside the header,
 * under the header's name with .zav as its extension, and its size on disk is shown next to the
 * one worked out from the header. InspectHeader gives the lines or nothing, while
 * inspectHeaderFile also gives the reason, so the failure cases call both.
 */
#include <gtest/gtest.h>

#include "header/HeaderBytes.h"
#include "header/InspectHeader.h"
#include "support/HeldOpen.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;

struct InspectCase {
    const char* name;
    std::string headerName;
    std::string headerBytes;
    std::string clipName;   // empty: no clip beside the header
    std::uint64_t clipSize; // written sparse
    // Put between groups of three digits in both sizes: 1234567 with a dot reads 1.234.567.
    std::string separator;
    InformationLines lines;

    friend void PrintTo(const InspectCase& c, std::ostream* os) { *os << c.name; }
};

// The cases run under the name Headers/Inspection, so the plain tests named Inspection below form
// a suite of their own and take no parameter.
class Inspection : public ::testing::TestWithParam<InspectCase> {};

TEST_P(Inspection, GivesTheThreeLines)
{
    const InspectCase& c = GetParam();
    testing::TempFolder folder;
    const std::string header = folder.write(c.headerName, c.headerBytes);
    if (!c.clipName.empty())
        folder.writeSparse(c.clipName, c.clipSize);
    const auto lines = InspectHeader(header, c.separator);
    // Stops here when there are no lines, since the comparison below reads through the optional.
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, c.lines);
}

// The first size is the recorded one less 96, in 32 bits without a sign: 1096 gives 1,000, 1234663
// gives 1,234,567, and 95 wraps to 4,294,967,295. The size in brackets is the clip's own, and a
// clip of zero bytes reads the same as no clip. Titles are decoded from code page 949: B0 A1 B3 AA
// becomes 가나, while a lone B0 at the cut becomes the replacement character U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Headers, Inspection,
    ::testing::Values(
        InspectCase{"OneClipsRoad",
                    "a.zav_hdr",
                    headerFileBytes(1096, "a"),
                    "a.zav",
                    1000,
                    ",",
                    {"파일명 : a.zav_hdr", "사이즈 : 1,000   (.zav파일 : 1,000) Bytes", "타이틀 : a"}},
        InspectCase{"Millions",
                    "m.zav_hdr",
                    headerFileBytes(1234663, "m"),
                    "m.zav",
                    1234567,
                    ",",
                    {"파일명 : m.zav_hdr", "사이즈 : 1,234,567   (.zav파일 : 1,234,567) Bytes", "타이틀 : m"}},
        InspectCase{"NoClip",
                    "m.zav_hdr",
                    headerFileBytes(1234663, "m"),
                    "",
                    0,
                    ",",
                    {"파일명 : m.zav_hdr", "사이즈 : 1,234,567   (.zav파일 없음) Bytes", "타이틀 : m"}},
        InspectCase{"EmptyClipReadsAsNone",
                    "m.zav_hdr",
                    headerFileBytes(96, "m"),
                    "m.zav",
                    0,
                    ",",
                    {"파일명 : m.zav_hdr", "사이즈 : 0   (.zav파일 없음) Bytes", "타이틀 : m"}},
        InspectCase{"RecordedBelow96WrapsAround",
                    "w.zav_hdr",
                    headerFileBytes(95, "w"),
                    "",
                    0,
                    ",",
                    {"파일명 : w.zav_hdr", "사이즈 : 4,294,967,295   (.zav파일 없음) Bytes", "타이틀 : w"}},
        InspectCase{"TitleStartsWithZero",
                    "z.zav_hdr",
                    headerFileBytes(96, std::string("\0zz", 3)),
                    "",
                    0,
                    ",",
                    {"파일명 : z.zav_hdr", "사이즈 : 0   (.zav파일 없음) Bytes", "타이틀 : "}},
        // Bytes past offset 37 are never read: a full title shows its 30 bytes and nothing after.
        InspectCase{
            "ThirtyByteTitle",
            "t.zav_hdr",
            std::string(headerFileBytes(96, "abcdefghijklmnopqrstuvwxyz0123"), 0, 38) + "tail",
            "",
            0,
            ",",
            {"파일명 : t.zav_hdr", "사이즈 : 0   (.zav파일 없음) Bytes", "타이틀 : abcdefghijklmnopqrstuvwxyz0123"}},
        InspectCase{"Exactly38Bytes",
                    "e.zav_hdr",
                    headerFileBytes(1096, "e").substr(0, 38),
                    "e.zav",
                    1000,
                    ",",
                    {"파일명 : e.zav_hdr", "사이즈 : 1,000   (.zav파일 : 1,000) Bytes", "타이틀 : e"}},
        InspectCase{"NoExtensionStillFindsClip",
                    "bare",
                    headerFileBytes(1096, "bare"),
                    "bare.zav",
                    1000,
                    ",",
                    {"파일명 : bare", "사이즈 : 1,000   (.zav파일 : 1,000) Bytes", "타이틀 : bare"}},
        InspectCase{"HangulTitle",
                    "k.zav_hdr",
                    headerFileBytes(96, "\xB0\xA1\xB3\xAA"),
                    "",
                    0,
                    ",",
                    {"파일명 : k.zav_hdr", "사이즈 : 0   (.zav파일 없음) Bytes", "타이틀 : 가나"}},
        InspectCase{"CutDoubleByteShowsReplacement",
                    "c.zav_hdr",
                    headerFileBytes(96, "abcdefghijklmnopqrstuvwxyz012\xB0"),
                    "",
                    0,
                    ",",
                    {"파일명 : c.zav_hdr", "사이즈 : 0   (.zav파일 없음) Bytes",
                     "타이틀 : abcdefghijklmnopqrstuvwxyz012\xEF\xBF\xBD"}},
        InspectCase{"LocaleSeparator",
                    "s.zav_hdr",
                    headerFileBytes(1234663, "s"),
                    "s.zav",
                    1234567,
                    ".",
                    {"파일명 : s.zav_hdr", "사이즈 : 1.234.567   (.zav파일 : 1.234.567) Bytes", "타이틀 : s"}},
        // The clip's true size, not the 32-bit wrap of it.
        InspectCase{"ClipOfTwoGiB",
                    "g.zav_hdr",
                    headerFileBytes(0x80000060u, "g"),
                    "g.zav",
                    1ull << 31,
                    ",",
                    {"파일명 : g.zav_hdr", "사이즈 : 2,147,483,648   (.zav파일 : 2,147,483,648) Bytes", "타이틀 : g"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Inspection, UnreadableHeadersGiveNoLines)
{
    testing::TempFolder folder;
    // One byte under the 38 that the case Exactly38Bytes shows to be enough.
    folder.write("short.zav_hdr", headerFileBytes(1096, "s").substr(0, 37));
    // A folder exists under the header's name but cannot be read as one, which is told apart from
    // a name that is not there.
    folder.makeFolder("folder.zav_hdr");
    struct FailCase {
        const char* name;
        InspectionFailure failure;
    };
    for (const FailCase& c : {FailCase{"short.zav_hdr", InspectionFailure::TooShort},
                              FailCase{"missing.zav_hdr", InspectionFailure::CannotOpen},
                              FailCase{"folder.zav_hdr", InspectionFailure::CannotRead}}) {
        EXPECT_FALSE(InspectHeader(folder.path(c.name), ",").has_value()) << c.name;
        const InspectionResult result = inspectHeaderFile(folder.path(c.name));
        EXPECT_EQ(result.Failure, c.failure) << c.name;
        EXPECT_FALSE(result.Inspected.has_value()) << c.name;
    }
}

TEST(Inspection, AClipHeldOpenShowsMinusOne)
{
    testing::TempFolder folder;
    const std::string header = folder.write("h.zav_hdr", headerFileBytes(1096, "h"));
    // Held with the default sharing, the clip is there but its size cannot be had: the line shows
    // -1, neither 1,000 nor the words for a missing clip. Declared after the folder, the holder is
    // destroyed first and lets go of the file before the folder goes.
    testing::HeldOpen holder(folder.write("h.zav", std::string(1000, 'x')));
    const auto lines = InspectHeader(header, ",");
    ASSERT_TRUE(lines.has_value());
    // Index 1 is the size line, between name and title.
    EXPECT_EQ((*lines)[1], "사이즈 : 1,000   (.zav파일 : -1) Bytes");
}

TEST(Inspection, TheHeaderIsReadWhileAnotherProgramHoldsIt)
{
    testing::TempFolder folder;
    const std::string header = folder.write("h.zav_hdr", headerFileBytes(1096, "h"));
    // The holder lets others read and write. The inspection's own open must allow the holder's
    // access in turn, or Windows refuses it.
    testing::HeldOpen holder(header, testing::Sharing::ReadWrite);
    EXPECT_TRUE(InspectHeader(header, ",").has_value());
}

} // namespace
} // namespace zav
