/*
 * Runs zavhdr verify over a small folder built for each test and compares its status and output
 * with what is expected. Headers come from headerFileBytes, whose first argument is the clip's
 * size plus 96, so a case departs from a good one by its number, its title, its length or one
 * changed byte. Two suites are driven by tables: one lays out clips and headers by hand, the other
 * lets make write the headers before verify reads them. Text output is compared whole, so the
 * order of its lines and the closing counts are under test as well.
 */
#include <gtest/gtest.h>

#include "cli/RunZavhdr.h"
#include "header/HeaderBytes.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;
using testing::runZavhdr;

// Takes the bytes by value, so the caller's string stays as it was. The index is not checked: `at`
// must be below the length of the bytes, which for a full header is 96.
std::string withByte(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

// One folder and what verify must say of it. The expected text includes the closing count, and the
// name becomes part of the test's name, so it must be unique in the table and hold only letters,
// digits or underscores.
struct VerifyCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // under "clips"
    int status;
    std::string out;

    // GoogleTest finds this by the type of its argument and prints the short name for a failed
    // case, rather than a dump of the object's raw bytes.
    friend void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }
};

// Inside zav, a plain `testing` means zav::testing, so GoogleTest's own namespace needs the
// leading colons. The table's tests run as Clips/Verify, which keeps them apart from the plain
// tests below that are registered as Verify.
class Verify : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(Verify, FindsEachKindOfProblem)
{
    const VerifyCase& c = GetParam();
    testing::TempFolder folder;
    // The folder is made even when the case lists no files. Without it EmptyFolder would name a
    // path that does not exist and get an error, not the message for a folder with nothing to
    // check.
    folder.makeFolder("clips");
    for (const auto& [name, bytes] : c.files)
        folder.write("clips/" + name, bytes);
    // The path is given relative to the temporary folder, so the expected lines can begin with
    // "clips/" and hold nothing that changes from run to run.
    const auto run = runZavhdr({"verify", "clips"}, folder.root());
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Out, c.out);
    // Problems with clips are results and belong to standard output; not even a case that ends
    // with status 1 may write to standard error.
    EXPECT_EQ(run.Err, "");
}

// With two bytes the right recorded size is 2 + 96 = 98, the number in most headers below. An
// empty clip needs 96.
const std::string twoBytes = "xx";

// The text gives the recorded size less 96: 1096 reads as 1,000 bytes, and 5 wraps round in 32
// bits to 4,294,967,296 - 91 = 4,294,967,205. A clip not made yet counts as a clip, but a header
// with no clip counts only as a problem, so ClipsNotMadeYet has 4 clips and 4 problems. Problems
// are counted one by one: in SeveralProblems a.zav has two and c.zav one, which makes 3 for 2
// clips. A header cut to 60 bytes is reported for its length alone.
INSTANTIATE_TEST_SUITE_P(
    Clips, Verify,
    ::testing::Values(
        VerifyCase{"AllMatch",
                   {{"a.zav", twoBytes},
                    {"a.zav_hdr", headerFileBytes(98, "a")},
                    {"B.ZAV", ""},
                    {"B.zav_hdr", headerFileBytes(96, "B")},
                    {"notes.txt", ""}},
                   0,
                   "2 clips checked, no problems found\n"},
        VerifyCase{"EmptyFolder", {}, 0, "nothing checked: no .zav clip or .zav_hdr header found\n"},
        VerifyCase{"ClipsNotMadeYet",
                   {{"a.mp4", twoBytes},
                    {"b.zav", ""},
                    {"b.zav_hdr", headerFileBytes(96, "b")},
                    {"c.3GP", twoBytes},
                    {"d.k3g", twoBytes},
                    {"d.zav_hdr", headerFileBytes(98, "d")}},
                   1,
                   "clips/a.mp4: not made yet (no a.zav); run zavhdr make to make it\n"
                   "clips/c.3GP: not made yet (no c.zav); run zavhdr make to make it\n"
                   "clips/d.k3g: not made yet (no d.zav); run zavhdr make to make it\n"
                   "clips/d.zav_hdr: a header with no clip (d.zav is missing)\n"
                   "4 clips checked, 4 problems found\n"},
        VerifyCase{"AClipBesideItsZavClipIsNoneToMake",
                   {{"A.MP4", "another clip"}, {"a.zav", twoBytes}, {"a.zav_hdr", headerFileBytes(98, "a")}},
                   0,
                   "1 clip checked, no problems found\n"},
        VerifyCase{"MissingHeader",
                   {{"a.zav", twoBytes}},
                   1,
                   "clips/a.zav: no header (a.zav_hdr is missing)\n1 clip checked, 1 problem found\n"},
        VerifyCase{"WrongSize",
                   {{"a.zav", twoBytes}, {"a.zav_hdr", headerFileBytes(1096, "a")}},
                   1,
                   "clips/a.zav: the header records 1,000 bytes, the clip has 2\n1 clip checked, 1 problem found\n"},
        VerifyCase{"WrongTitle",
                   {{"a.zav", twoBytes}, {"a.zav_hdr", headerFileBytes(98, "b")}},
                   1,
                   "clips/a.zav: the header's title is \"b\", not \"a\"\n1 clip checked, 1 problem found\n"},
        VerifyCase{"WrongTitleWithControls",
                   {{"a.zav", twoBytes}, {"a.zav_hdr", headerFileBytes(98, "\x1B]0;x\x07")}},
                   1,
                   "clips/a.zav: the header's title is \"\\x1b]0;x\\x07\", not \"a\"\n"
                   "1 clip checked, 1 problem found\n"},
        VerifyCase{"WrongFixedBytes",
                   {{"a.zav", twoBytes}, {"a.zav_hdr", withByte(headerFileBytes(98, "a"), 70, 1)}},
                   1,
                   "clips/a.zav: the header's fixed bytes are wrong (from offset 70)\n"
                   "1 clip checked, 1 problem found\n"},
        VerifyCase{"TooShortHeader",
                   {{"a.zav", twoBytes}, {"a.zav_hdr", headerFileBytes(98, "a").substr(0, 60)}},
                   1,
                   "clips/a.zav: the header a.zav_hdr is too short: 60 bytes, not 96\n"
                   "1 clip checked, 1 problem found\n"},
        VerifyCase{
            "HeaderWithoutClip",
            {{"a.zav", twoBytes}, {"a.zav_hdr", headerFileBytes(98, "a")}, {"b.zav_hdr", headerFileBytes(98, "b")}},
            1,
            "clips/b.zav_hdr: a header with no clip (b.zav is missing)\n1 clip checked, 1 problem found\n"},
        VerifyCase{"SeveralProblems",
                   {{"a.zav", twoBytes}, {"a.zav_hdr", headerFileBytes(5, "q")}, {"c.zav", ""}},
                   1,
                   "clips/a.zav: the header records 4,294,967,205 bytes, the clip has 2\n"
                   "clips/a.zav: the header's title is \"q\", not \"a\"\n"
                   "clips/c.zav: no header (c.zav_hdr is missing)\n"
                   "2 clips checked, 3 problems found\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Verify, AClipTooLargeForAHeaderIsAProblem)
{
    testing::TempFolder folder;
    // This is the smallest size that no longer fits: 4,294,967,200 + 96 is exactly 2^32, one more
    // than a 32-bit field can hold.
    folder.writeSparse("big.zav", (1ull << 32) - 96);
    // The header records 0, which is what the sum becomes when it wraps at 32 bits. A check that
    // compared only the wrapped sums would find this header right, so the size has to be judged
    // before it is compared.
    folder.write("big.zav_hdr", headerFileBytes(0, "big"));
    const auto run = runZavhdr({"verify", "big.zav"}, folder.root());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "big.zav: the clip's 4,294,967,200 bytes are more than a header can record\n"
                       "1 clip checked, 1 problem found\n");
}

TEST(Verify, RecursiveLooksInSubfolders)
{
    // Only a.zav has its header beside it. b.zav has none, and the header for c lies in a deeper
    // folder without a clip, so a walk that misses a level changes the counts.
    testing::TempFolder folder;
    folder.write("clips/a.zav", "");
    folder.write("clips/a.zav_hdr", headerFileBytes(96, "a"));
    folder.write("clips/sub/b.zav", "");
    folder.write("clips/sub/deeper/c.zav_hdr", headerFileBytes(96, "c"));
    // A folder is walked whatever its name.
    folder.write("clips/odd.zav_hdr/d.zav", "");
    // Without -r the subfolders are left out altogether. The folder odd.zav_hdr is not taken for a
    // header without a clip either, or this run would end with status 1.
    const auto flat = runZavhdr({"verify", "clips"}, folder.root());
    EXPECT_EQ(flat.Status, 0);
    EXPECT_EQ(flat.Out, "1 clip checked, no problems found\n");
    const auto deep = runZavhdr({"verify", "-r", "clips"}, folder.root());
    EXPECT_EQ(deep.Status, 1);
    // The three clips are a.zav, d.zav and b.zav. The lone header adds a problem but no clip, so
    // both counts come to 3.
    EXPECT_EQ(deep.Out, "clips/odd.zav_hdr/d.zav: no header (d.zav_hdr is missing)\n"
                        "clips/sub/b.zav: no header (b.zav_hdr is missing)\n"
                        "clips/sub/deeper/c.zav_hdr: a header with no clip (c.zav is missing)\n"
                        "3 clips checked, 3 problems found\n");
}

// Clips and headers pair as make pairs them, whatever their case: a clip's header is the
// one named after it, or else the first by its bytes of those named so but for case. A
// header no clip takes comes after the clips, by name whatever the case.
TEST(Verify, HeadersArePairedWithClipsWhateverTheirCase)
{
    // Several names here differ only in case, so the test needs a file system that keeps them
    // apart; elsewhere z.zav and Z.zav would be one file.
    testing::TempFolder folder;
    folder.write("clips/X.ZAV", "");
    folder.write("clips/X.zav_hdr", headerFileBytes(96, "X"));
    folder.write("clips/Y.zav", "");
    folder.write("clips/Y.ZAV_HDR", headerFileBytes(96, "Y"));
    // Neither header is spelled W.zav_hdr, so the order of bytes decides. Upper-case W (0x57)
    // comes before lower-case w (0x77): W.ZAV_HDR goes to the clip and w.Zav_hdr is left over.
    folder.write("clips/W.ZAV", "");
    folder.write("clips/W.ZAV_HDR", headerFileBytes(96, "W"));
    folder.write("clips/w.Zav_hdr", headerFileBytes(96, "W"));
    // Two clips of one name but for case: one header is the first's alone.
    folder.write("clips/z.zav", "");
    folder.write("clips/Z.zav", "");
    // The spelling matches z.zav exactly, and an exact match goes before one that ignores case.
    // Z.zav therefore gets no header, and a header cannot serve two clips.
    folder.write("clips/z.zav_hdr", headerFileBytes(96, "z"));
    folder.write("clips/b.zav_hdr", headerFileBytes(96, "b"));
    folder.write("clips/A.zav_hdr", headerFileBytes(96, "A"));
    const auto run = runZavhdr({"verify", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 1);
    // Five clips are counted: X, Y, W, Z and z. One lacks its header and three headers are left
    // without a clip, which makes 4 problems.
    EXPECT_EQ(run.Out, "clips/Z.zav: no header (Z.zav_hdr is missing)\n"
                       "clips/A.zav_hdr: a header with no clip (A.zav is missing)\n"
                       "clips/b.zav_hdr: a header with no clip (b.zav is missing)\n"
                       "clips/w.Zav_hdr: a header with no clip (w.zav is missing)\n"
                       "5 clips checked, 4 problems found\n");
}

// What make does beside headers spelled in another case, verify agrees with: whether
// given the folder or each file by name, every clip checked once against the header
// make wrote, and only a header make did not write is reported.
struct CaseVariant {
    const char* name;
    std::vector<std::string> clipsAndHeaders; // under "clips"; headers hold 10 stale bytes
    // One text serves both runs, by folder and by file names, and the expected status is worked
    // out from it too.
    std::string out;

    friend void PrintTo(const CaseVariant& c, std::ostream* os) { *os << c.name; }
};

class VerifyAfterMake : public ::testing::TestWithParam<CaseVariant> {};

TEST_P(VerifyAfterMake, AgreesAboutCase)
{
    const CaseVariant& c = GetParam();
    testing::TempFolder folder;
    // Grows into the second command line: the subcommand first, then a path for each file found
    // after make has run.
    std::vector<std::string> named = {"verify"};
    // An underscore is what tells a header from a clip here, since .zav_hdr has one in any case. A
    // clip with an underscore in its name would be given the header's stale bytes.
    for (const std::string& name : c.clipsAndHeaders)
        folder.write("clips/" + name, name.find("_") == std::string::npos ? "clip" : "stale data");
    // The checks below mean something only if make succeeded. The stale headers hold 10 bytes, too
    // short for verify to accept, so a clean result shows that make rewrote the one verify reads.
    ASSERT_EQ(runZavhdr({"make", "clips"}, folder.root()).Status, 0);
    // The folder is listed after make, not taken from the case, because make renames clips: y.mp4
    // is gone by now and y.zav stands in its place.
    for (const std::string& name : folder.list("clips"))
        named.push_back("clips/" + name);
    // The second command line names a clip and its header as separate arguments, and the clip must
    // still be counted once.
    for (const auto& arguments : {std::vector<std::string>{"verify", "clips"}, named}) {
        const auto run = runZavhdr(arguments, folder.root());
        // The number tells which run failed: 2 is the folder run, a larger number the run by file
        // names.
        EXPECT_EQ(run.Out, c.out) << arguments.size();
        EXPECT_EQ(run.Status, c.out.find("no problems") == std::string::npos ? 1 : 0);
    }
}

const std::string oneClipFine = "1 clip checked, no problems found\n";

// In TwoHeadersOfOtherCases neither header is spelled y.zav_hdr. Y (0x59) sorts before y (0x79),
// so make writes into Y.ZAV_HDR and verify must choose the same one, leaving y.ZAV_HDR to be
// reported. The other cases have one header each, which make must reuse, whatever its case, rather
// than leave behind as a second one.
INSTANTIATE_TEST_SUITE_P(
    Clips, VerifyAfterMake,
    ::testing::Values(CaseVariant{"RenamedBesideUpperCaseHeader", {"y.mp4", "Y.ZAV_HDR"}, oneClipFine},
                      CaseVariant{"ZavBesideUpperCaseHeader", {"y.zav", "Y.ZAV_HDR"}, oneClipFine},
                      CaseVariant{"UpperCaseZavBesideLowerCaseHeader", {"Y.ZAV", "y.zav_hdr"}, oneClipFine},
                      CaseVariant{"UpperCaseBoth", {"Y.ZAV", "Y.ZAV_HDR"}, oneClipFine},
                      CaseVariant{"MixedCase", {"y.Zav", "Y.zAV_hdr"}, oneClipFine},
                      CaseVariant{"KoreanBaseUpperCaseExtensions", {"노래 1.MP4", "노래 1.ZAV_HDR"}, oneClipFine},
                      CaseVariant{"TwoHeadersOfOtherCases",
                                  {"y.zav", "y.ZAV_HDR", "Y.ZAV_HDR"},
                                  "clips/y.ZAV_HDR: a header with no clip (y.zav is missing)\n"
                                  "1 clip checked, 1 problem found\n"}));

TEST(Verify, WhatMakeWritesVerifies)
{
    // The clips differ in size, extension and depth, and no expected header is built by hand: make
    // and verify have to agree on sizes and titles by themselves.
    testing::TempFolder folder;
    folder.write("clips/a.mp4", std::string(1000, 'a'));
    folder.write("clips/B.ZAV", "bbbbb");
    folder.write("clips/sub/c.3gp", "ccc");
    // Both commands need -r. If make ran without it, sub/c.3gp would stay unmade and the recursive
    // verify would report it.
    ASSERT_EQ(runZavhdr({"make", "-r", "clips"}, folder.root()).Status, 0);
    const auto run = runZavhdr({"verify", "-r", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "3 clips checked, no problems found\n");
}

TEST(Verify, NamedFilesAreCheckedAndOthersRefused)
{
    // A.mp4 shares its base name with a.zav but for case, so it is refused with a pointer to that
    // clip and not reported as not made yet.
    testing::TempFolder folder;
    folder.write("a.zav", "");
    folder.write("a.zav_hdr", headerFileBytes(96, "a"));
    folder.write("b.zav", "");
    folder.write("b.zav_hdr", headerFileBytes(96, "b"));
    folder.write("notes.txt", "");
    folder.write("A.mp4", "");
    // A header names its clip; the same clip named twice is checked once.
    const auto run =
        runZavhdr({"verify", "a.zav", "./a.zav", "b.zav_hdr", "notes.txt", "gone.zav", "A.mp4"}, folder.root());
    // No clip has a problem, yet the status is 1: paths that gave nothing to check are enough to
    // fail the run.
    EXPECT_EQ(run.Status, 1);
    // a.zav and ./a.zav are one clip and b.zav_hdr leads to b.zav, hence 2 clips. The 3 paths are
    // notes.txt, gone.zav and A.mp4.
    EXPECT_EQ(run.Out, "2 clips checked, no problems found; 3 paths gave nothing to check\n");
    EXPECT_EQ(run.Err, "zavhdr: notes.txt: neither a .zav clip nor a .zav_hdr header\n"
                       "zavhdr: gone.zav: no such file or folder\n"
                       "zavhdr: A.mp4: not a .zav clip: its ZAV clip a.zav is the one to check\n");
}

TEST(Verify, ANamedClipNotMadeYetIsAProblemAndARunThatChecksNothingSaysSo)
{
    testing::TempFolder folder;
    folder.write("c.mp4", "cc");
    // Both spellings name one file, so the clip is reported once, under the spelling that came
    // first.
    const auto unmade = runZavhdr({"verify", "c.mp4", "./c.mp4"}, folder.root());
    EXPECT_EQ(unmade.Status, 1);
    EXPECT_EQ(unmade.Out, "c.mp4: not made yet (no c.zav); run zavhdr make to make it\n"
                          "1 clip checked, 1 problem found\n");
    const auto missing = runZavhdr({"verify", "gone"}, folder.root());
    // An empty folder ends with status 0, but a path that does not exist ends with 1, although
    // neither run checked anything.
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "nothing checked: no .zav clip or .zav_hdr header found; 1 path gave nothing to check\n");
    EXPECT_EQ(missing.Err, "zavhdr: gone: no such file or folder\n");
}

TEST(Verify, JsonCarriesEachClipAndHeader)
{
    testing::TempFolder folder;
    folder.write("a.zav", "xx");
    folder.write("a.zav_hdr", headerFileBytes(98, "a"));
    folder.write("b.zav", "xx");
    // Three faults in one header: 1096 where 98 is right, the title x in place of b, and the byte
    // at offset 4 set to zero.
    folder.write("b.zav_hdr", withByte(headerFileBytes(1096, "x"), 4, 0));
    folder.write("c.zav", "");
    folder.write("d.zav_hdr", headerFileBytes(96, "d"));
    folder.write("e.mp4", "");
    const auto run = runZavhdr({"verify", "--json", "."}, folder.root());
    EXPECT_EQ(run.Status, 1);
    const auto document = testing::parsedJson(run.Out);
    // An assertion that stops the test, because the lines below index into the array and must not
    // reach past its end.
    ASSERT_EQ(document.size(), 5u);

    const auto& a = document[0];
    EXPECT_EQ(a.at("path"), "./a.zav");
    EXPECT_EQ(a.at("outcome"), "ok");
    EXPECT_EQ(a.at("problems"), nlohmann::json::array());
    EXPECT_EQ(a.at("clip_size"), 2);
    // JSON gives the number as the header holds it, 2 + 96 = 98, while the text output takes the
    // 96 off first.
    EXPECT_EQ(a.at("recorded_size"), 98);
    EXPECT_EQ(a.at("title"), "a");

    const auto& b = document[1];
    EXPECT_EQ(b.at("outcome"), "problem");
    // The array is compared in order: size, then title, then fixed bytes.
    EXPECT_EQ(b.at("problems"), nlohmann::json({"wrong-size", "wrong-title", "wrong-fixed-bytes"}));
    EXPECT_EQ(b.at("recorded_size"), 1096);
    EXPECT_EQ(b.at("expected_recorded_size"), 98);
    EXPECT_EQ(b.at("title"), "x");
    EXPECT_EQ(b.at("expected_title"), "b");
    EXPECT_EQ(b.at("fixed_bytes_wrong_from"), 4);

    EXPECT_EQ(document[2].at("problems"), nlohmann::json({"header-missing"}));
    // With no header there is no recorded size, and the key is left out rather than given as zero
    // or null.
    EXPECT_FALSE(document[2].contains("recorded_size"));

    // The whole object is compared, so a clip not made yet may carry no other keys, such as a size
    // or a title.
    EXPECT_EQ(document[3],
              nlohmann::json(
                  {{"path", "./e.mp4"}, {"outcome", "problem"}, {"problems", {"not-made"}}, {"zav_path", "./e.zav"}}));

    // The header d comes after the clip e: headers without a clip follow all the clips.
    EXPECT_EQ(document[4].at("path"), "./d.zav_hdr");
    EXPECT_EQ(document[4].at("problems"), nlohmann::json({"header-without-clip"}));
}

} // namespace
} // namespace zav
