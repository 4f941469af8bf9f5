#include <gtest/gtest.h>

#include "base/PathRules.h"

namespace zav {
namespace {

// The parts join up again without loss: the directory keeps its last delimiter and the extension
// its dot, so C:\a\b.c.mp4 is "C:\a\" + "b.c" + ".mp4". A part that is absent is empty. The last
// two fields are whole paths in the same folder, with the extension replaced.
struct PathCase {
    const char* name;
    PathFlavour flavour;
    std::string path;
    std::string directory, fileName, extension, baseName, zavName, headerPath;

    // GoogleTest uses this to show the case by name in place of the struct's contents.
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class PathRulesCase : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathRulesCase, DerivesEveryPart)
{
    const PathCase& c = GetParam();
    const PathRules rules(c.flavour);
    EXPECT_EQ(rules.directoryPart(c.path), c.directory);
    EXPECT_EQ(rules.fileName(c.path), c.fileName);
    EXPECT_EQ(rules.extension(c.path), c.extension);
    EXPECT_EQ(rules.baseName(c.path), c.baseName);
    EXPECT_EQ(rules.zavNameOf(c.path), c.zavName);
    EXPECT_EQ(rules.headerPathOf(c.path), c.headerPath);
}

constexpr auto W = PathFlavour::Windows;
constexpr auto P = PathFlavour::Posix;

// Only a dot after the last delimiter starts an extension, so the one in clips.old does not count.
// The function at the end turns each case's name into a test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathRulesCase,
    ::testing::Values(
        PathCase{"WinDotInFolder", W, "C:\\clips.old\\movie", "C:\\clips.old\\", "movie", "", "movie",
                 "C:\\clips.old\\movie.zav", "C:\\clips.old\\movie.zav_hdr"},
        PathCase{"WinTwoDots", W, "C:\\a\\b.c.mp4", "C:\\a\\", "b.c.mp4", ".mp4", "b.c", "C:\\a\\b.c.zav",
                 "C:\\a\\b.c.zav_hdr"},
        PathCase{"WinDriveOnly", W, "C:a.MP4", "C:", "a.MP4", ".MP4", "a", "C:a.zav", "C:a.zav_hdr"},
        PathCase{"WinTrailingDot", W, "C:\\c\\x.", "C:\\c\\", "x.", ".", "x", "C:\\c\\x.zav", "C:\\c\\x.zav_hdr"},
        PathCase{"WinNoDelimiter", W, "clip", "", "clip", "", "clip", "clip.zav", "clip.zav_hdr"},
        PathCase{"WinHeaderToCompanion", W, "C:\\clips\\a.zav_hdr", "C:\\clips\\", "a.zav_hdr", ".zav_hdr", "a",
                 "C:\\clips\\a.zav", "C:\\clips\\a.zav_hdr"},
        // 나 (EB 82 98) ends in a byte that code page 949 would take for a lead byte: the
        // '\' after it still ends the folder, as names are UTF-8 here.
        PathCase{"WinHangulName", W, "C:\\\xEB\x82\x98\\\xEB\x82\x98.mp4", "C:\\\xEB\x82\x98\\", "\xEB\x82\x98.mp4",
                 ".mp4", "\xEB\x82\x98", "C:\\\xEB\x82\x98\\\xEB\x82\x98.zav",
                 "C:\\\xEB\x82\x98\\\xEB\x82\x98.zav_hdr"},
        PathCase{"WinSlashIsNoDelimiter", W, "C:\\a/b.mp4", "C:\\", "a/b.mp4", ".mp4", "a/b", "C:\\a/b.zav",
                 "C:\\a/b.zav_hdr"},
        PathCase{"PosixDotInFolder", P, "/clips.old/movie", "/clips.old/", "movie", "", "movie", "/clips.old/movie.zav",
                 "/clips.old/movie.zav_hdr"},
        PathCase{"PosixTwoDots", P, "/a/b.c.mp4", "/a/", "b.c.mp4", ".mp4", "b.c", "/a/b.c.zav", "/a/b.c.zav_hdr"},
        PathCase{"PosixBackslashAndColonInName", P, "/c/a\\b:c.3gp", "/c/", "a\\b:c.3gp", ".3gp", "a\\b:c",
                 "/c/a\\b:c.zav", "/c/a\\b:c.zav_hdr"},
        PathCase{"PosixHangulName", P, "/c/\xEA\xB0\x80.mp4", "/c/", "\xEA\xB0\x80.mp4", ".mp4", "\xEA\xB0\x80",
                 "/c/\xEA\xB0\x80.zav", "/c/\xEA\xB0\x80.zav_hdr"},
        PathCase{"PosixRelative", P, "x.ZAV", "", "x.ZAV", ".ZAV", "x", "x.zav", "x.zav_hdr"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dot goes with the extension. Where there is no extension to replace, the new one is simply
// added.
TEST(PathRules, ChangingToEmptyRemovesTheExtension)
{
    EXPECT_EQ(PathRules(W).changeExtension("C:\\c\\x.mp4", ""), "C:\\c\\x");
    EXPECT_EQ(PathRules(P).companionClipOf("/c/a"), "/c/a.zav");
}

// What a folder's path reads as its text alone: whole paths the journal holds are shown so.
TEST(PathRules, LexicallyNormal)
{
    struct Case {
        PathFlavour flavour;
        std::string path, normal;
    };
    // A ".." takes away the name before it. At a root it has nothing to take and vanishes, so
    // /../a/.. ends as "/"; at the start of a relative path it must stay, so ../a/./../../b/ keeps
    // two. A server's share belongs to the root and is not taken away. A Windows "/" becomes a
    // backslash here, though fileName does not divide at one.
    const Case cases[] = {
        {P, "/tmp/t1/./", "/tmp/t1/"},
        {P, "/tmp//t1/../t1/clips", "/tmp/t1/clips"},
        {P, "/../a/..", "/"},
        {P, "/", "/"},
        {P, "../a/./../../b/", "../../b/"},
        {P, "./", "."},
        {P, "a\\..\\b", "a\\..\\b"}, // a Posix name may hold a backslash
        {W, "C:\\clips\\.\\DCIM\\..\\", "C:\\clips\\"},
        {W, "C:/a//b", "C:\\a\\b"},
        {W, "C:\\..", "C:\\"},
        {W, "\\\\server\\share\\..\\x", "\\\\server\\share\\x"},
        {W, "\\\\?\\C:\\a\\.\\b", "\\\\?\\C:\\a\\b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathRules(c.flavour).lexicallyNormal(c.path), c.normal) << c.path;
}

// Two spellings of one file or folder are told to be one by their normal path without the
// delimiters it ends in; a root keeps its own.
TEST(PathRules, WithoutSeparatorKeepsTheRoot)
{
    struct Case {
        PathFlavour flavour;
        std::string path, without;
    };
    const Case cases[] = {
        {P, "clips//", "clips"},
        {P, "/", "/"},
        {P, "", ""},
        {P, "a\\", "a\\"},
        {W, "C:\\", "C:\\"},
        {W, "C:\\a/\\", "C:\\a"},
        {W, "\\\\server\\share\\", "\\\\server\\share\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathRules(c.flavour).withoutSeparator(c.path), c.without) << c.path;
}

TEST(PathRules, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(foldAsciiCase(".MP4"), ".mp4");
    // C3 80 is one accented capital in UTF-8; its bytes stay as they are, and only the Z is
    // folded.
    EXPECT_EQ(foldAsciiCase("\xC3\x80Z"), "\xC3\x80z");
}

// Long paths are scanned eight bytes at a time: the last delimiter must be found wherever
// it falls in its eight, with others before it in the same eight or none at all.
TEST(PathRules, FindsTheLastDelimiterAnywhereInALongPath)
{
    for (const PathFlavour flavour : {PathFlavour::Posix, PathFlavour::Windows}) {
        const PathRules rules(flavour);
        const char delimiter = flavour == PathFlavour::Windows ? '\\' : '/';
        // Lengths from 0 to 19 move the delimiter through more than two groups of eight. With
        // folder at 6 it is byte 7, the last of the first group; at 7 it is byte 8, the first of
        // the next.
        for (std::size_t folder = 0; folder < 20; ++folder)
            for (std::size_t stem = 0; stem < 20; ++stem) {
                // Appended rather than added up: g++ 12 at -O3 takes "." + ... for an overlapping copy.
                const std::string name = std::string(stem, '\xEA').append(".mp4");
                const std::string path =
                    std::string(1, delimiter).append(folder, 'f').append(1, delimiter).append(name);
                SCOPED_TRACE(path);
                // Two delimiters and the folder's letters come before the name. With folder at 0
                // the delimiters are adjacent, and the name starts at 2.
                EXPECT_EQ(rules.fileNameStart(path), folder + 2);
                EXPECT_EQ(rules.extensionIn(path), ".mp4");
                // With stem at 0 the name is just ".mp4": all of it is extension, and the base
                // name is empty.
                EXPECT_EQ(rules.baseNameIn(path), std::string(stem, '\xEA'));
                const std::string extension = std::string(".").append(stem, 'x');
                // Here no delimiter stops the search for the dot, and the extension itself grows
                // from 1 to 20 bytes.
                EXPECT_EQ(rules.extensionIn(std::string(folder, 'f').append(extension)), extension);
                // Without a delimiter the name starts at 0, also for the empty path when both
                // lengths are 0.
                EXPECT_EQ(rules.fileNameStart(std::string(folder + stem, 'n')), 0u);
            }
    }
}

} // namespace
} // namespace zav
