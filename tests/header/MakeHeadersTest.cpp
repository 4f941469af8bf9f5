/*
 * Runs header generation over clips in temporary folders and checks both what it reports and what
 * it leaves on disk. A table of cases feeds one parameterized test: the folder is laid out from a
 * map of names to bytes, the list is built from it, a dry run and then a real run are made, and
 * the folder is read back into the same kind of map. The single tests after the table cover what a
 * row cannot hold, such as pipes, hard links, huge files, a file-size limit and a change of user.
 * The last tests build results by hand and check only the wording of the closing message, without
 * touching a file.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "header/HeaderBytes.h"
#include "header/MakeHeaders.h"
#include "support/HeldOpen.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;
namespace fs = std::filesystem;

// Every file and folder under the test's folder with its bytes, so that a comparison
// shows at once that nothing was lost, added or changed. Sparse giants show their size.
using FolderContents = std::map<std::string, std::string>;

// Uses the notation that make reads, so a case's "before" map can be compared directly with what
// is found on disk. Folder names get a trailing '/', links become "-> target", and a pipe shows as
// a fixed text instead of being opened.
FolderContents contentsOf(const testing::TempFolder& folder)
{
    FolderContents contents;
    for (const auto& item : fs::recursive_directory_iterator(folder.root())) {
        const std::string name = item.path().lexically_relative(folder.root()).string();
        // The link test has to come first: is_directory, is_regular_file and file_size follow
        // links. Tested later, a link to "precious" would be recorded as a plain file with that
        // file's bytes, and the comparison would not see a link replaced by a copy.
        if (item.is_symlink())
            contents[name] = "-> " + fs::read_symlink(item.path()).string();
        else if (item.is_directory())
            contents[name + "/"] = "";
        else if (!item.is_regular_file())
            contents[name] = "<not a plain file>";
        else if (item.file_size() > (1u << 20))
            contents[name] = "<" + std::to_string(item.file_size()) + " bytes>";
        else
            contents[name] = folder.read(name);
    }
    return contents;
}

// A name ending in '/' is a folder; contents starting "-> " make a symbolic link.
void make(const testing::TempFolder& folder, const FolderContents& contents)
{
    // The map is walked in name order, so a key such as "a/" comes before "a/b" and a folder
    // exists before what lies in it.
    for (const auto& [name, bytes] : contents) {
        // The target is stored exactly as written after the three characters "-> ", and need not
        // exist. A relative one such as "precious" is resolved from the link's own folder, which
        // is the test's folder here. A plain file whose bytes start with "-> " therefore cannot be
        // described.
        if (bytes.starts_with("-> "))
            fs::create_symlink(bytes.substr(3), folder.path(name));
        else if (name.ends_with('/'))
            folder.makeFolder(name.substr(0, name.size() - 1));
        else
            folder.write(name, bytes);
    }
}

// One line of the media list. The size text is free to disagree with the file on disk: cases list
// "4" for a clip of twelve bytes, "-1" for one never measured and "0" for one that is gone.
struct Listed {
    std::string name;
    std::string sizeText;
};

// Turns names into full paths without looking at the disk, so missing clips can be listed too. The
// order is kept, because expectResults pairs results with expectations by index.
std::vector<TMediaEntry> entriesIn(const testing::TempFolder& folder, const std::vector<Listed>& listed)
{
    std::vector<TMediaEntry> entries;
    for (const Listed& l : listed)
        entries.push_back({folder.path(l.name), l.sizeText});
    return entries;
}

// What one entry's result must be. Leaving the error out is itself a check: {O::Written, true}
// demands a result that carries no error, not one whose error is ignored.
struct Expected {
    HeaderOutcome outcome;
    bool renamed;
    std::errc error = std::errc{};
};

// An ASSERT in a helper returns from the helper only, so after a wrong count the calling test
// still goes on to its folder comparison. The count is asserted before the loop because the loop
// indexes both lists by it.
void expectResults(const std::vector<HeaderResult>& results, const std::vector<Expected>& expected,
                   const std::string& run)
{
    ASSERT_EQ(results.size(), expected.size()) << run;
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(run + " entry " + std::to_string(i) + " " + results[i].ClipPath);
        EXPECT_EQ(results[i].Outcome, expected[i].outcome);
        EXPECT_EQ(results[i].Renamed, expected[i].renamed);
        // The zero errc means that no error may be set. Otherwise the error code is compared with
        // a portable errc, which matches by meaning, so a system code such as ENOENT equals
        // no_such_file_or_directory.
        if (expected[i].error == std::errc{})
            EXPECT_FALSE(results[i].Error) << results[i].Error.message();
        else
            EXPECT_TRUE(results[i].Error == expected[i].error) << results[i].Error.message();
    }
}

// Runs from 0x80 to 0xF7 with no byte repeated, so a shifted or overwritten tail shows up. Writing
// a 96-byte header over it must leave the last 24 bytes, 0xE0 to 0xF7, which is what substr(96)
// stands for in the expected contents.
const std::string oldHeaderOf120Bytes = [] {
    std::string bytes;
    for (int i = 0; i < 120; ++i)
        bytes += static_cast<char>(0x80 + i);
    return bytes;
}();

// Short enough to exist where names may have 255 bytes, but too long once extended: 257 bytes with
// ".zav" and 261 with ".zav_hdr". The clip can thus be created while its header cannot.
const std::string name253 = std::string(253, 'n');

// One row of the table. "expected" needs one element for each element of "listed", in the same
// order. "before" must be written just as contentsOf would report it, since the folder is compared
// with it after the dry run.
struct GenerationCase {
    const char* name;
    FolderContents before;
    std::vector<Listed> listed;
    std::vector<Expected> expected;
    FolderContents after;

    // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
    // failing case would be shown as a dump of the object's bytes rather than by its name.
    friend void PrintTo(const GenerationCase& c, std::ostream* os) { *os << c.name; }
};

// Holds no set-up: the test body makes a new folder for each case, so cases share nothing on disk
// and may run in any order.
class Generation : public ::testing::TestWithParam<GenerationCase> {};

// The dry run goes first: it must leave the folder exactly as it was and foresee what
// the real run then does.
TEST_P(Generation, WritesHeadersAndLosesNothing)
{
    const GenerationCase& c = GetParam();
    testing::TempFolder folder;
    make(folder, c.before);
    const std::vector<TMediaEntry> entries = entriesIn(folder, c.listed);

    // The dry run must carry its own plans from entry to entry. With x.mp4 and then x.3gp listed,
    // no x.zav exists on disk, yet the second entry has to come out as ZavNameTaken because the
    // first is planned to take that name.
    const auto foreseen = MakeHeaders(entries, GenerationMode::DryRun);
    EXPECT_EQ(contentsOf(folder), c.before) << "a dry run changes nothing";
    expectResults(foreseen, c.expected, "dry run");

    // Both runs are held to the same expectations, so Renamed is true in a dry run for a clip that
    // would be renamed, though nothing has moved. The same entries still fit the disk here only
    // because the dry run left the names alone.
    expectResults(MakeHeaders(entries), c.expected, "real run");
    EXPECT_EQ(contentsOf(folder), c.after);
}

using O = HeaderOutcome;

// The first argument of headerFileBytes is the clip's true size plus the 96 bytes of the header:
// "clip" has 4 bytes and gives 100, an empty clip gives 96, "twelve bytes" gives 108. The title is
// the clip's name without its extension, cut to 30 bytes. No naming function is passed, so
// GoogleTest numbers these tests by position, and a case put in the middle shifts the numbers of
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Lists, Generation,
    ::testing::Values(
        GenerationCase{"EmptyList", {{"x.mp4", "clip"}}, {}, {}, {{"x.mp4", "clip"}}},
        GenerationCase{"UpperCaseMp4IsRenamed",
                       {{"x.MP4", "clip"}},
                       {{"x.MP4", "4"}},
                       {{O::Written, true}},
                       {{"x.zav", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x")}}},
        GenerationCase{"UpperCaseZavKeepsItsName",
                       {{"x.ZAV", "clip"}},
                       {{"x.ZAV", "4"}},
                       {{O::Written, false}},
                       {{"x.ZAV", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x")}}},
        GenerationCase{"NoExtensionIsRenamed",
                       {{"x", "clip"}},
                       {{"x", "4"}},
                       {{O::Written, true}},
                       {{"x.zav", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x")}}},
        GenerationCase{"EmptyClip",
                       {{"e.3gp", ""}},
                       {{"e.3gp", "0"}},
                       {{O::Written, true}},
                       {{"e.zav", ""}, {"e.zav_hdr", headerFileBytes(96, "e")}}},
        GenerationCase{"LongerHeaderKeepsItsTail",
                       {{"x.zav", "clip"}, {"x.zav_hdr", oldHeaderOf120Bytes}},
                       {{"x.zav", "4"}},
                       {{O::Written, false}},
                       {{"x.zav", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x") + oldHeaderOf120Bytes.substr(96)}}},
        GenerationCase{
            "TitleOf31BytesIsCut",
            {{"abcdefghijklmnopqrstuvwxyz01234.k3g", "c"}},
            {{"abcdefghijklmnopqrstuvwxyz01234.k3g", "1"}},
            {{O::Written, true}},
            {{"abcdefghijklmnopqrstuvwxyz01234.zav", "c"},
             {"abcdefghijklmnopqrstuvwxyz01234.zav_hdr", headerFileBytes(97, "abcdefghijklmnopqrstuvwxyz0123")}}},
        // 가 is B0 A1 in code page 949: the cut leaves its lead byte at the end of the field.
        GenerationCase{
            "TitleCutInsideADoubleByteCharacter",
            {{"abcdefghijklmnopqrstuvwxyz012가.mp4", "c"}},
            {{"abcdefghijklmnopqrstuvwxyz012가.mp4", "1"}},
            {{O::Written, true}},
            {{"abcdefghijklmnopqrstuvwxyz012가.zav", "c"},
             {"abcdefghijklmnopqrstuvwxyz012가.zav_hdr", headerFileBytes(97, "abcdefghijklmnopqrstuvwxyz012\xB0")}}},
        GenerationCase{"TakenZavNameKeepsTheOtherClipAndItsHeader",
                       {{"x.mp4", "new"}, {"x.zav", "other clip"}, {"x.zav_hdr", headerFileBytes(106, "x")}},
                       {{"x.mp4", "3"}},
                       {{O::ZavNameTaken, false, std::errc::file_exists}},
                       {{"x.mp4", "new"}, {"x.zav", "other clip"}, {"x.zav_hdr", headerFileBytes(106, "x")}}},
        GenerationCase{"Mp4Then3gpOfTheSameName",
                       {{"x.mp4", "aaaa"}, {"x.3gp", "bb"}},
                       {{"x.mp4", "4"}, {"x.3gp", "2"}},
                       {{O::Written, true}, {O::ZavNameTaken, false, std::errc::file_exists}},
                       {{"x.3gp", "bb"}, {"x.zav", "aaaa"}, {"x.zav_hdr", headerFileBytes(100, "x")}}},
        GenerationCase{"SameClipTwice",
                       {{"x.mp4", "aaaa"}},
                       {{"x.mp4", "4"}, {"x.mp4", "4"}},
                       {{O::Written, true}, {O::Written, false}},
                       {{"x.zav", "aaaa"}, {"x.zav_hdr", headerFileBytes(100, "x")}}},
        GenerationCase{"MissingClip",
                       {},
                       {{"x.mp4", "0"}, {"y.zav", "0"}},
                       {{O::ClipMissing, false, std::errc::no_such_file_or_directory},
                        {O::ClipMissing, false, std::errc::no_such_file_or_directory}},
                       {}},
        GenerationCase{
            "FolderNamedLikeAClip",
            {{"x.mp4/", ""}, {"y.zav/", ""}},
            {{"x.mp4", "0"}, {"y.zav", "0"}},
            {{O::ClipNotAFile, false, std::errc::is_a_directory}, {O::ClipNotAFile, false, std::errc::is_a_directory}},
            {{"x.mp4/", ""}, {"y.zav/", ""}}},
        GenerationCase{"EveryEntryIsTriedAfterAFailure",
                       {{"a.zav", "aa"}, {"a.zav_hdr/", ""}, {"b.mp4", "bbb"}},
                       {{"gone.mp4", "0"}, {"a.zav", "2"}, {"b.mp4", "3"}},
                       {{O::ClipMissing, false, std::errc::no_such_file_or_directory},
                        {O::CannotOpenHeader, false, std::errc::is_a_directory},
                        {O::Written, true}},
                       {{"a.zav", "aa"}, {"a.zav_hdr/", ""}, {"b.zav", "bbb"}, {"b.zav_hdr", headerFileBytes(99, "b")}}},

        // The header records the clip as it is when the header is written: a clip that
        // changed since it was listed, or was listed unmeasured, gets its true size, and a
        // clip an earlier run renamed keeps the header that run gave it.
        GenerationCase{"SizeIsMeasuredWhenTheHeaderIsWritten",
                       {{"grown.zav", "twelve bytes"}, {"was-busy.mp4", "busy"}},
                       {{"grown.zav", "4"}, {"was-busy.mp4", "-1"}},
                       {{O::Written, false}, {O::Written, true}},
                       {{"grown.zav", "twelve bytes"},
                        {"grown.zav_hdr", headerFileBytes(108, "grown")},
                        {"was-busy.zav", "busy"},
                        {"was-busy.zav_hdr", headerFileBytes(100, "was-busy")}}},
        GenerationCase{"ARerunKeepsTheRightHeader",
                       {{"x.zav", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x")}},
                       {{"x.mp4", "0"}},
                       {{O::Written, false}},
                       {{"x.zav", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x")}}},
        GenerationCase{"AMissingNameBesideTheClipThatTookItsZavName",
                       {{"x.3gp", "clip"}},
                       {{"x.3gp", "4"}, {"x.mp4", "0"}},
                       {{O::Written, true}, {O::Written, false}},
                       {{"x.zav", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x")}}},

        // Names that differ only in case are one name.
        GenerationCase{"ZavNameTakenInAnotherCase",
                       {{"x.ZAV", "first"}, {"x.mp4", "second"}},
                       {{"x.ZAV", "5"}, {"x.mp4", "6"}},
                       {{O::Written, false}, {O::ZavNameTaken, false, std::errc::file_exists}},
                       {{"x.ZAV", "first"}, {"x.mp4", "second"}, {"x.zav_hdr", headerFileBytes(101, "x")}}},
        GenerationCase{"TwoClipsOfOneNameButForCaseGetNoHeader",
                       {{"x.zav", "lower"}, {"X.ZAV", "upper"}},
                       {{"x.zav", "5"}, {"X.ZAV", "5"}},
                       {{O::ZavNameTaken, false, std::errc::file_exists},
                        {O::ZavNameTaken, false, std::errc::file_exists}},
                       {{"x.zav", "lower"}, {"X.ZAV", "upper"}}},
        GenerationCase{"AHeaderInAnotherCaseIsTheClipsHeader",
                       {{"x.zav", "clip"}, {"X.ZAV_HDR", oldHeaderOf120Bytes}},
                       {{"x.zav", "4"}},
                       {{O::Written, false}},
                       {{"x.zav", "clip"}, {"X.ZAV_HDR", headerFileBytes(100, "x") + oldHeaderOf120Bytes.substr(96)}}},
        GenerationCase{"AClipListedInAnotherCaseIsFound",
                       {{"X.ZAV", "clip"}},
                       {{"x.mp4", "0"}},
                       {{O::Written, false}},
                       {{"X.ZAV", "clip"}, {"X.zav_hdr", headerFileBytes(100, "X")}}},

        // Nothing is written through a link; such a clip keeps its name.
        GenerationCase{"HeaderIsALinkToAnotherFile",
                       {{"x.mp4", "clip"}, {"precious", "not a header"}, {"x.zav_hdr", "-> precious"}},
                       {{"x.mp4", "4"}},
                       {{O::HeaderIsLink, false}},
                       {{"x.mp4", "clip"}, {"precious", "not a header"}, {"x.zav_hdr", "-> precious"}}},
        GenerationCase{"HeaderIsALinkToAnotherClipsHeader",
                       {{"x.zav", "clip"}, {"y.zav", "y"}, {"y.zav_hdr", headerFileBytes(97, "y")},
                        {"x.zav_hdr", "-> y.zav_hdr"}},
                       {{"x.zav", "4"}},
                       {{O::HeaderIsLink, false}},
                       {{"x.zav", "clip"}, {"y.zav", "y"}, {"y.zav_hdr", headerFileBytes(97, "y")},
                        {"x.zav_hdr", "-> y.zav_hdr"}}},
        GenerationCase{"HeaderIsADanglingLink",
                       {{"x.mp4", "clip"}, {"x.zav_hdr", "-> /nonexistent/elsewhere"}},
                       {{"x.mp4", "4"}},
                       {{O::HeaderIsLink, false}},
                       {{"x.mp4", "clip"}, {"x.zav_hdr", "-> /nonexistent/elsewhere"}}},

        // Whatever stops the header is found before the rename, by both runs alike.
        GenerationCase{"HeaderPathIsAFolder",
                       {{"x.mp4", "clip"}, {"x.zav_hdr/", ""}},
                       {{"x.mp4", "4"}},
                       {{O::CannotOpenHeader, false, std::errc::is_a_directory}},
                       {{"x.mp4", "clip"}, {"x.zav_hdr/", ""}}},
        GenerationCase{"HeaderNameTooLongForTheFileSystem",
                       {{name253, "c"}},
                       {{name253, "1"}},
                       {{O::CannotOpenHeader, false, std::errc::filename_too_long}},
                       {{name253, "c"}}}));

// ClipPath stays the path as it was listed, even though the file no longer has that name after the
// run, so a caller can match a result to its entry. ZavPath and HeaderPath give the new names,
// here with the upper-case extension replaced.
TEST(MakeHeaders, ResultsNameTheClipItsZavNameAndItsHeader)
{
    testing::TempFolder folder;
    folder.write("x.MP4", "clip");
    const auto results = MakeHeaders({{folder.path("x.MP4"), "4"}});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ClipPath, folder.path("x.MP4"));
    EXPECT_EQ(results[0].ZavPath, folder.path("x.zav"));
    EXPECT_EQ(results[0].HeaderPath, folder.path("x.zav_hdr"));
    EXPECT_EQ(results[0].ClipSize, 4);
}

// Opening a pipe for writing would wait for a reader forever.
TEST(MakeHeaders, AHeaderPathThatIsAPipeIsNotOpened)
{
    testing::TempFolder folder;
    folder.write("x.zav", "clip");
    ASSERT_EQ(::mkfifo(folder.path("x.zav_hdr").c_str(), 0644), 0);
    const auto entries = entriesIn(folder, {{"x.zav", "4"}});
    // No error is given, so the result must carry none. That differs from a folder in the header's
    // place, which is reported with is_a_directory.
    const std::vector<Expected> refused = {{O::CannotOpenHeader, false}};
    expectResults(MakeHeaders(entries, GenerationMode::DryRun), refused, "dry run");
    expectResults(MakeHeaders(entries), refused, "real run");
}

// The list is not refreshed between the runs: it still names x.mp4 and y.k3g, which the first run
// renamed. Later runs have to recognise x.zav and y.zav as those clips and write their headers
// again, with Renamed now false.
TEST(MakeHeaders, ASecondRunOverTheSameListWritesTheSameHeaders)
{
    testing::TempFolder folder;
    make(folder, {{"x.mp4", "aaaa"}, {"y.k3g", "bb"}, {"z.zav", "c"}});
    const auto entries = entriesIn(folder, {{"x.mp4", "4"}, {"y.k3g", "2"}, {"z.zav", "1"}});
    const std::vector<Expected> first = {{O::Written, true}, {O::Written, true}, {O::Written, false}};
    const std::vector<Expected> again = {{O::Written, false}, {O::Written, false}, {O::Written, false}};

    expectResults(MakeHeaders(entries), first, "first run");
    const FolderContents afterFirst = contentsOf(folder);
    expectResults(MakeHeaders(entries, GenerationMode::DryRun), again, "dry run");
    expectResults(MakeHeaders(entries), again, "second run");
    EXPECT_EQ(contentsOf(folder), afterFirst);
    // Ties the comparison to a known value, since two runs that were wrong in the same way would
    // agree with each other. "bb" has 2 bytes, and 2 + 96 = 98.
    EXPECT_EQ(afterFirst.at("y.zav_hdr"), headerFileBytes(98, "y"));
}

// The size text is the clip's true size; the header holds it + 96 in 32 bits only
// while that sum fits.
TEST(MakeHeaders, SizesFrom2GiBUpAreRecordedWhileTheyFit)
{
    constexpr std::uint64_t FourGiB = 1ull << 32;
    struct SizeCase {
        std::uint64_t size;
        HeaderOutcome outcome;
        std::uint32_t recordedSize;
    };
    // The sizes sit at the edges. 2 GiB + 96 no longer fits a signed 32-bit number but does fit an
    // unsigned one. 4 GiB - 97 + 96 is 0xFFFFFFFF, the largest value that fits, and one byte more
    // makes exactly 2^32. 4 GiB + 5 would look like a clip of 5 bytes if the size were cut to 32
    // bits before the check. The recorded size of a clip that is too large is not used.
    for (const SizeCase& c :
         {SizeCase{1ull << 31, O::Written, (1u << 31) + 96}, SizeCase{FourGiB - 97, O::Written, 0xFFFFFFFF},
          SizeCase{FourGiB - 96, O::ClipTooLarge, 0}, SizeCase{FourGiB + 5, O::ClipTooLarge, 0}}) {
        SCOPED_TRACE(c.size);
        testing::TempFolder folder;
        folder.writeSparse("big.mp4", c.size);
        // The entries come from the real media list instead of entriesIn, so the size text is one
        // the program measured itself. The assertion on it makes sure the list already copes with
        // such sizes before generation is judged.
        TMediaList list;
        list.AddMediaFiles({folder.path("big.mp4")});
        ASSERT_EQ(list.entries().at(0).SizeText, std::to_string(c.size));

        const FolderContents before = contentsOf(folder);
        const auto foreseen = MakeHeaders(list.entries(), GenerationMode::DryRun);
        // These files are above contentsOf's limit of 1 MiB, so they are compared by name and
        // length and their gigabytes are never read into memory.
        EXPECT_EQ(contentsOf(folder), before);
        const auto results = MakeHeaders(list.entries());
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Outcome, c.outcome);
        EXPECT_EQ(foreseen.at(0).Outcome, c.outcome);
        // Checked for the refused sizes as well: a clip that is too large still has its full size
        // reported, in 64 bits.
        EXPECT_EQ(results[0].ClipSize, static_cast<std::int64_t>(c.size));
        if (c.outcome == O::Written)
            EXPECT_EQ(folder.read("big.zav_hdr"), headerFileBytes(c.recordedSize, "big"));
        else
            EXPECT_EQ(contentsOf(folder), before) << "too large: neither renamed nor given a header";
    }
}

TEST(MakeHeaders, AClipHeldOpenByAnotherProgramIsLeftAsItIs)
{
    testing::TempFolder folder;
    const std::string clip = folder.write("busy.mp4", "12345");
    const FolderContents before = contentsOf(folder);
    // The folder's contents are recorded before the clip is held. The holder lives until the test
    // ends, so it covers both runs, and as the later local it is destroyed before the folder.
    testing::HeldOpen holder(clip);
    const std::vector<Expected> busy = {{O::ClipUnmeasurable, false, std::errc::device_or_resource_busy}};
    expectResults(MakeHeaders({{clip, "5"}}, GenerationMode::DryRun), busy, "dry run");
    expectResults(MakeHeaders({{clip, "5"}}), busy, "real run");
    EXPECT_EQ(contentsOf(folder), before);
}

TEST(MakeHeaders, AHeaderWithOtherNamesIsNotWrittenInPlace)
{
    testing::TempFolder folder;
    make(folder, {{"x.mp4", "clip"}, {"y.zav", "y"}, {"y.zav_hdr", headerFileBytes(97, "y")}});
    // Both names now lead to the same file. Writing x's header in place would also replace y's
    // recorded size of 97 and its title, so the clip is refused and keeps its .mp4 name. The final
    // comparison reads the file under both names.
    fs::create_hard_link(folder.path("y.zav_hdr"), folder.path("x.zav_hdr"));
    const FolderContents before = contentsOf(folder);
    const auto entries = entriesIn(folder, {{"x.mp4", "4"}});
    expectResults(MakeHeaders(entries, GenerationMode::DryRun), {{O::HeaderHasOtherLinks, false}}, "dry run");
    expectResults(MakeHeaders(entries), {{O::HeaderHasOtherLinks, false}}, "real run");
    EXPECT_EQ(contentsOf(folder), before);
}

// A file-size limit makes the writes fall short, as a full disk would.
TEST(MakeHeaders, AFailedWriteIsReportedWithTheSystemsErrorAndTheWalkGoesOn)
{
    testing::TempFolder folder;
    make(folder, {{"x.zav", "clip"}, {"y.zav", "clip"}, {"y.zav_hdr", oldHeaderOf120Bytes}});
    const auto entries = entriesIn(folder, {{"x.zav", "4"}, {"y.zav", "4"}});

    // Keeps the limit as it was found, whatever its value, so that it can be put back. Only the
    // soft limit is lowered below: an ordinary process may raise that again up to the hard limit,
    // but could not raise a lowered hard limit.
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit small = unlimited;
    // Less than the 96 bytes of a header, so a header cannot be written in full. The limit counts
    // from the start of the file, which is why it also stops the write into y's header, although
    // that file already has 120 bytes.
    small.rlim_cur = 50;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which is
    // the file_too_large expected below. It has to be ignored before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Nothing is asserted until the limit is restored: an ASSERT that failed here would leave the
    // test early and keep the limit for the tests that follow in this process.
    const auto results = MakeHeaders(entries);
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    // Restored after the limit, so that there is no moment when a long write could meet both the
    // small limit and the default action.
    std::signal(SIGXFSZ, oldHandler);

    expectResults(results,
                  {{O::CannotWriteHeader, false, std::errc::file_too_large},
                   {O::CannotWriteHeader, false, std::errc::file_too_large}},
                  "real run");
    EXPECT_FALSE(folder.exists("x.zav_hdr")) << "a header this run created and could not fill is removed";
    // The length alone is compared. A file emptied before writing, or cut back after the failure,
    // would show here as fewer than 120 bytes.
    EXPECT_EQ(folder.read("y.zav_hdr").size(), 120u) << "an existing header is never shortened";
    // With no header written the message opens without a count. The failed clips follow in list
    // order, each with the system's own text in parentheses and no line break after the last.
    EXPECT_EQ(completionMessage(results), "헤더를 하나도 만들지 못했네요.\n" + folder.path("x.zav") +
                                              " : 헤더를 쓸 수 없음 (" + results[0].Error.message() + ")\n" +
                                              folder.path("y.zav") + " : 헤더를 쓸 수 없음 (" +
                                              results[1].Error.message() + ")");
}

// What stops a clip is said in the system's own words where it has some.
TEST(MakeHeaders, AClipThatCannotBeTakenSaysWhy)
{
    testing::TempFolder folder;
    // The link names itself, so following it never reaches a file and the system gives up with
    // ELOOP.
    fs::create_symlink("loop.mp4", folder.path("loop.mp4"));
    ASSERT_EQ(::mkfifo(folder.path("pipe.mp4").c_str(), 0644), 0);
    // 304 bytes, more than the 255 that common file systems allow in a name. Such a file cannot be
    // created, so it is only listed. The error must be told apart from a missing clip, although
    // neither exists.
    const std::string longName = std::string(300, 'n') + ".mp4";
    const FolderContents before = contentsOf(folder);
    const auto entries = entriesIn(folder, {{"loop.mp4", "0"}, {"pipe.mp4", "0"}, {longName, "0"}});
    const std::vector<Expected> expected = {{O::ClipUnmeasurable, false, std::errc::too_many_symbolic_link_levels},
                                            {O::ClipNotAFile, false},
                                            {O::ClipUnmeasurable, false, std::errc::filename_too_long}};
    expectResults(MakeHeaders(entries, GenerationMode::DryRun), expected, "dry run");
    expectResults(MakeHeaders(entries), expected, "real run");
    EXPECT_EQ(contentsOf(folder), before);
}

// Root reads any file, so the unreadable clip is tried by an ordinary user.
TEST(MakeHeaders, AClipWeMayNotReadIsReportedWithThePermissionError)
{
    testing::TempFolder folder;
    const std::string clip = folder.write("private.mp4", "secret clip");
    ASSERT_EQ(::chmod(clip.c_str(), 0), 0);
    // Lets the ordinary user enter the folder and write in it, so that the refusal comes from the
    // clip's own permissions and not from the folder's.
    ASSERT_EQ(::chmod(folder.root().c_str(), 0777), 0);
    const pid_t child = ::fork();
    // The child reports only through its exit status, because a failed expectation in it would not
    // reach the parent's results: 0 for the right outcome, 1 for a wrong one, 2 if it could not
    // change user. _exit skips exit handlers and destructors, so the child neither cleans up the
    // folder the parent still uses nor goes on to run the remaining tests.
    if (child == 0) {
        // The group has to change first, since after setuid the process no longer has the right to
        // change it. A run that did not start as root keeps its own user, who is already bound by
        // the permissions.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const auto results = MakeHeaders({{clip, "11"}});
        const bool saysWhy = results.at(0).Outcome == O::ClipUnmeasurable &&
                             results.at(0).Error == std::errc::permission_denied;
        ::_exit(saysWhy ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself, so a child killed by a
    // signal is ruled out before its code is read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an unreadable clip is unmeasurable for lack of permission";
    // Looked at by the parent after the child has ended: the clip was not renamed and no header
    // was left for it.
    EXPECT_TRUE(folder.exists("private.mp4"));
    EXPECT_FALSE(folder.exists("private.zav_hdr"));
}

// An empty list counts as success. The results here set only ClipPath, so the test also relies on
// a new HeaderResult standing for a written header.
TEST(CompletionMessage, SaysWellDoneWhenEveryHeaderWasWritten)
{
    EXPECT_EQ(completionMessage({}), "잘 만들었네요");
    HeaderResult written;
    written.ClipPath = "/c/a.mp4";
    EXPECT_EQ(completionMessage({written, written}), "잘 만들었네요");
}

TEST(CompletionMessage, CountsTheHeadersAndListsEachFailedClip)
{
    HeaderResult written;
    written.ClipPath = "/c/a.mp4";
    HeaderResult taken;
    taken.ClipPath = "/c/b.mp4";
    taken.Outcome = O::ZavNameTaken;
    taken.Error = std::make_error_code(std::errc::file_exists);
    HeaderResult missing;
    missing.ClipPath = "/c/c.mp4";
    missing.Outcome = O::ClipMissing;
    HeaderResult full;
    full.ClipPath = "/c/d.zav";
    full.Outcome = O::CannotWriteHeader;
    full.Error = std::make_error_code(std::errc::no_space_on_device);

    // One written and two failed give the counts 1 and 2, and only the failed clips are listed, in
    // the order of the results. The taken name carries an error, yet its line shows the fixed
    // reason alone, unlike the failed write below, which adds the system's text.
    EXPECT_EQ(completionMessage({written, taken, missing}), "헤더 1개를 만들었네요. 2개는 만들지 못했어요.\n"
                                                            "/c/b.mp4 : 이미 같은 이름의 .zav 파일이 있음\n"
                                                            "/c/c.mp4 : 파일 없음");
    EXPECT_EQ(completionMessage({full}),
              "헤더를 하나도 만들지 못했네요.\n/c/d.zav : 헤더를 쓸 수 없음 (" + full.Error.message() + ")");
}

// The reasons are the keys of the map, so emplace reports false when two outcomes share a text,
// and the failure prints that text. The outcomes are listed by hand: a new one is covered only
// once it is added here.
TEST(CompletionMessage, EveryFailureHasItsOwnReason)
{
    std::map<std::string, HeaderOutcome> seen;
    for (HeaderOutcome outcome :
         {O::ZavNameTaken, O::ClipMissing, O::ClipNotAFile, O::ClipUnmeasurable, O::ClipTooLarge, O::CannotOpenHeader,
          O::CannotWriteHeader, O::CannotRename, O::HeaderIsLink, O::HeaderHasOtherLinks}) {
        const std::string reason = failureReason(outcome);
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(seen.emplace(reason, outcome).second) << reason;
    }
    // A written header has no reason, and the empty text is what sets success apart from the
    // failures above.
    EXPECT_EQ(failureReason(O::Written), "");
}

} // namespace
} // namespace zav
