/*
 * Runs header generation over real temporary folders and compares both the result of each listed
 * clip and the folder's whole contents with what is expected. A test fills a folder, lists clips
 * in it, makes the headers, and often does a dry run first, whose results must match those of the
 * real run. Ordinary cases sit in one table that a single parameterised test plays through; those
 * that need a journal, a huge clip, a held file or a hard link have tests of their own.
 * madeHeaders itself fails the test on a journal error, so the tests about the journal call
 * MakeHeaders directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "generation/GenerationTesting.h"
#include "header/HeaderBytes.h"
#include "journal/JournalStore.h"
#include "support/HostTesting.h"
#include "support/HeldOpen.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;
namespace fs = std::filesystem;

const std::string name253 = std::string(253, 'n');

// The dry run goes first: it must leave the folder exactly as it was and foresee what
// the real run then does.
TEST_P(Generation, WritesHeadersAndLosesNothing)
{
    const GenerationCase& c = GetParam();
    testing::TempFolder folder;
    make(folder, c.before);
    // The listed size texts are what the window would have shown, and several cases make them
    // wrong on purpose, so the outcome must come from the files themselves.
    const std::vector<TMediaEntry> entries = entriesIn(folder, c.listed);

    // Both runs share one folder and one list of expectations. A dry run thus reports Written and
    // Renamed for work it has merely foreseen, and the folder has to be checked before the real
    // run, which would hide anything the dry run had changed.
    const auto foreseen = madeHeaders(entries, MakeRunKind::DryRun);
    EXPECT_EQ(contentsOf(folder), c.before) << "a dry run changes nothing";
    expectResults(foreseen, c.expected, "dry run");

    expectResults(madeHeaders(entries), c.expected, "real run");
    // The whole folder is compared, so a leftover temporary file fails the case just as a lost
    // clip does. It also means that the journal of the real run must lie outside this folder.
    EXPECT_EQ(contentsOf(folder), c.after);
}

// Each case gives the folder before, the listed names with their size texts, the expected outcome,
// rename and error for each entry, and the folder after. The first argument of headerFileBytes is
// the clip's size plus 96: "clip" has 4 bytes and gives 100, an empty clip gives 96. A new header
// replaces the first 96 bytes of an older one, so the old header of 120 bytes keeps its last 24.
// Titles are cut to 30 bytes. A name ending in a slash is a folder.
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
        // The second entry is planned with the first, before it is acted on: it finds the
        // header the first makes foreseen, not its bytes, and writes the same bytes again.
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
        GenerationCase{
            "EveryEntryIsTriedAfterAFailure",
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
                       {{O::AlreadyRight, false}},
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

// The result keeps the clip's path as it was listed, even though the file has been renamed by
// then, so a caller can match a result to its entry; the two other paths say where the clip and
// its header are now.
TEST(MakeHeaders, ResultsNameTheClipItsZavNameAndItsHeader)
{
    testing::TempFolder folder;
    folder.write("x.MP4", "clip");
    const auto results = madeHeaders({{folder.path("x.MP4"), "4"}});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ClipPath, folder.path("x.MP4"));
    EXPECT_EQ(results[0].ZavPath, folder.path("x.zav"));
    EXPECT_EQ(results[0].HeaderPath, folder.path("x.zav_hdr"));
    // The size is a number of bytes measured from the file, without the 96 that the header adds to
    // it.
    EXPECT_EQ(results[0].ClipSize, 4);
}

// One list through each kind of run: a journaled run keeps the journal that takes it back,
// the others keep none, and only the dry run leaves the folder as it was.
TEST(MakeHeaders, EachKindOfRunKeepsWhatItSays)
{
    // What tells the kinds apart is runsKept, the number of runs in the journal store afterwards,
    // and writes, whether the clip was renamed and its header made. The outcome is not a field, as
    // it is Written for all three kinds.
    struct KindCase {
        const char* name;
        MakeRunKind kind;
        std::size_t runsKept;
        bool writes;
    };
    // The journaled kind goes first, so the counts of 0 that follow hold only if each round starts
    // with no run kept from the one before.
    for (const KindCase& c : {KindCase{"journaled", MakeRunKind::Journaled, 1, true},
                              KindCase{"without a journal", MakeRunKind::WithoutJournal, 0, true},
                              KindCase{"dry run", MakeRunKind::DryRun, 0, false}}) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        folder.write("x.mp4", "clip");
        const MadeHeaders made = MakeHeaders(entriesIn(folder, {{"x.mp4", "4"}}), c.kind, "test");
        EXPECT_FALSE(made.JournalError) << made.JournalError.message();
        ASSERT_EQ(made.Results.size(), 1u);
        EXPECT_EQ(made.Results[0].Outcome, O::Written);
        std::error_code unlisted; // no journal folder at all is no run kept
        // The error is deliberately not checked: without a journal folder the listing may fail,
        // and the empty list it then gives is the expected answer for the kinds that keep no
        // journal.
        EXPECT_EQ(keptRunIds(platform::hostFileServices(), unlisted).size(), c.runsKept);
        EXPECT_EQ(folder.exists("x.zav") && folder.exists("x.zav_hdr"), c.writes);
    }
}

// Where no journal can be kept, the run changes nothing, and says why.
TEST(MakeHeaders, ARunThatCannotKeepItsJournalChangesNothing)
{
    testing::TempFolder folder;
    folder.write("x.mp4", "clip");
    // User state is pointed at a plain file, under which no folder can be made, so the journal
    // cannot be opened. That file lies in the test's folder too, which is why the contents are
    // recorded after this step and not before it.
    testing::host::pointUserStateAt(folder.write("not-a-folder", ""));
    const FolderContents before = contentsOf(folder);
    // Called directly, since madeHeaders would count the expected journal error as a failure.
    const MadeHeaders made = MakeHeaders(entriesIn(folder, {{"x.mp4", "4"}}), MakeRunKind::Journaled, "test");
    EXPECT_TRUE(made.JournalError);
    // The list of results is empty rather than full of failures: the run stops before it tries its
    // first clip, because a rename without a journal could not be taken back.
    EXPECT_TRUE(made.Results.empty());
    EXPECT_EQ(contentsOf(folder), before);
}

// A second run over the same list finds every header already right and writes none again.
TEST(MakeHeaders, ASecondRunOverTheSameListFindsTheHeadersRight)
{
    testing::TempFolder folder;
    make(folder, {{"x.mp4", "aaaa"}, {"y.k3g", "bb"}, {"z.zav", "c"}});
    // The same entries serve all three runs. After the first one x.mp4 and y.k3g no longer exist
    // under those names, so the later runs have to find the clips at x.zav and y.zav.
    const auto entries = entriesIn(folder, {{"x.mp4", "4"}, {"y.k3g", "2"}, {"z.zav", "1"}});
    // The clip z.zav already carries its ZAV name, so it gets a header without being renamed.
    const std::vector<Expected> first = {{O::Written, true}, {O::Written, true}, {O::Written, false}};
    // AlreadyRight goes with no rename and no error: a listed name that is gone is no failure when
    // the clip stands at its ZAV name with the right header.
    const std::vector<Expected> again = {{O::AlreadyRight, false}, {O::AlreadyRight, false}, {O::AlreadyRight, false}};

    expectResults(madeHeaders(entries), first, "first run");
    const FolderContents afterFirst = contentsOf(folder);
    // The dry run comes between the two real ones, where it must recognise finished work as well
    // as foresee new work.
    expectResults(madeHeaders(entries, MakeRunKind::DryRun), again, "dry run");
    expectResults(madeHeaders(entries), again, "second run");
    EXPECT_EQ(contentsOf(folder), afterFirst);
    // A check against fixed bytes, since comparing the two runs with each other would also pass if
    // both were wrong: "bb" has 2 bytes, and 2 + 96 = 98.
    EXPECT_EQ(afterFirst.at("y.zav_hdr"), headerFileBytes(98, "y"));
}

// The size text is the clip's true size; the header holds it + 96 in 32 bits only
// while that sum fits.
TEST(MakeHeaders, SizesFrom2GiBUpAreRecordedWhileTheyFit)
{
    constexpr std::uint64_t FourGiB = 1ull << 32;
    // recordedSize is the value expected in the header, and is read only for clips that are
    // written; the 0 given for those too large stands for no header at all.
    struct SizeCase {
        std::uint64_t size;
        HeaderOutcome outcome;
        std::uint32_t recordedSize;
    };
    // The sizes sit on both sides of the limits. 2^31 + 96 no longer fits a signed 32-bit number
    // but fits an unsigned one. 2^32 - 97 + 96 is 0xFFFFFFFF, the largest value that fits, and one
    // byte more would wrap to 0. 2^32 + 5 would wrap to 101, which looks like the header of a clip
    // of 5 bytes, so the sum has to be checked before it is narrowed.
    for (const SizeCase& c :
         {SizeCase{1ull << 31, O::Written, (1u << 31) + 96}, SizeCase{FourGiB - 97, O::Written, 0xFFFFFFFF},
          SizeCase{FourGiB - 96, O::ClipTooLarge, 0}, SizeCase{FourGiB + 5, O::ClipTooLarge, 0}}) {
        SCOPED_TRACE(c.size);
        testing::TempFolder folder;
        folder.writeSparse("big.mp4", c.size);
        TMediaList list;
        // The list measures the clip itself here, so the size text is tested from its source; a
        // text cut to 32 bits would stop the test at the next line.
        list.AddMediaFiles({folder.path("big.mp4")});
        ASSERT_EQ(list.entries().at(0).SizeText, std::to_string(c.size));

        // A clip above 1 MiB appears in this map as its size and not as its bytes, so the
        // comparisons do not read gigabytes.
        const FolderContents before = contentsOf(folder);
        const auto foreseen = madeHeaders(list.entries(), MakeRunKind::DryRun);
        EXPECT_EQ(contentsOf(folder), before);
        const auto results = madeHeaders(list.entries());
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Outcome, c.outcome);
        EXPECT_EQ(foreseen.at(0).Outcome, c.outcome);
        // The true size is reported for refused clips too, and needs 64 bits for the two largest
        // cases.
        EXPECT_EQ(results[0].ClipSize, static_cast<std::int64_t>(c.size));
        if (c.outcome == O::Written)
            EXPECT_EQ(folder.read("big.zav_hdr"), headerFileBytes(c.recordedSize, "big"));
        else
            EXPECT_EQ(contentsOf(folder), before) << "too large: neither renamed nor given a header";
    }
}

// A clip that another program holds may still be growing, so its size cannot be relied on; both
// runs must refuse it as busy, without renaming it or making a header.
TEST(MakeHeaders, AClipHeldOpenByAnotherProgramIsLeftAsItIs)
{
    testing::TempFolder folder;
    const std::string clip = folder.write("busy.mp4", "12345");
    // Recorded before the holder opens the clip, because reading the contents opens every file in
    // the folder.
    const FolderContents before = contentsOf(folder);
    {
        // The holder has to live through both runs; the end of this block closes it, which lets
        // the clip be read again for the last comparison.
        testing::HeldOpen holder(clip);
        const std::vector<Expected> busy = {{O::ClipUnmeasurable, false, std::errc::device_or_resource_busy}};
        expectResults(madeHeaders({{clip, "5"}}, MakeRunKind::DryRun), busy, "dry run");
        expectResults(madeHeaders({{clip, "5"}}), busy, "real run");
    }
    // Looked at once the holder lets go: while it holds the clip, Windows lets nobody read it.
    EXPECT_EQ(contentsOf(folder), before);
}

// A hard link makes two header names stand for one file, so writing the header of x in place would
// also change the header of y, which would then describe the wrong clip.
TEST(MakeHeaders, AHeaderWithOtherNamesIsNotWrittenInPlace)
{
    testing::TempFolder folder;
    make(folder, {{"x.mp4", "clip"}, {"y.zav", "y"}, {"y.zav_hdr", headerFileBytes(97, "y")}});
    // From here on x.zav_hdr is the very file that holds the right header of y, recording 97 for
    // its single byte; the header for x would record 100.
    fs::create_hard_link(folder.path("y.zav_hdr"), folder.path("x.zav_hdr"));
    const FolderContents before = contentsOf(folder);
    const auto entries = entriesIn(folder, {{"x.mp4", "4"}});
    // The refusal comes without an error code, since no system call failed: expectResults requires
    // the error to be empty when none is given.
    expectResults(madeHeaders(entries, MakeRunKind::DryRun), {{O::HeaderHasOtherLinks, false}}, "dry run");
    expectResults(madeHeaders(entries), {{O::HeaderHasOtherLinks, false}}, "real run");
    // Equal contents show that x.mp4 was not renamed either, so the refusal comes before the
    // rename and leaves nothing to undo.
    EXPECT_EQ(contentsOf(folder), before);
}

} // namespace
} // namespace zav
