/*
 * Runs the make command on clips in a temporary folder and checks what it prints, what it renames
 * and the exact bytes of the headers it writes. A clip that does not yet end in .zav is renamed
 * first, and its header takes the base name as title and the clip's size plus 96 as recorded size.
 * Tests of --dry-run take a snapshot of the folder before and after to prove that nothing moved.
 * Tests of --json parse the output and look at one object for each clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "cli/RunZavhdr.h"
#include "header/HeaderBytes.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;
using testing::runZavhdr;

// Every file and folder under `root` with its contents, to show that nothing changed.
std::map<std::string, std::string> snapshotOf(const std::string& root)
{
    // A map keeps its names sorted, so two snapshots compare equal even if the directory is walked
    // in a different order. Times and permissions are not part of it.
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Names are kept relative to the root, so a key reads like clips/sub/d.k3g.
        const std::string name = entry.path().lexically_relative(root).string();
        std::ifstream in(entry.path(), std::ios::binary);
        // A folder has no bytes to read, so it gets a marker; an empty folder that appears or
        // vanishes therefore shows up as well.
        snapshot[name] = entry.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return snapshot;
}

// a.mp4 (1000 bytes), B.ZAV (5), c.3gp (7), notes.txt, and sub/d.k3g (3) in a folder "clips".
void makeClips(const testing::TempFolder& folder)
{
    // The sizes all differ, so a header made from the wrong clip's size cannot match. With the 96
    // bytes of the header they are recorded as 1096, 101, 103 and 99.
    folder.write("clips/a.mp4", std::string(1000, 'a'));
    folder.write("clips/B.ZAV", "bbbbb");
    folder.write("clips/c.3gp", "ccccccc");
    folder.write("clips/notes.txt", "not a clip");
    folder.write("clips/sub/d.k3g", "ddd");
}

// The extension is matched whatever its case: B.ZAV already counts as .zav and keeps its name,
// while its header gets a lower-case extension. Inside a folder notes.txt is passed over without a
// message, unlike a file of that kind named on the command line.
TEST(Make, AFolderGivesItsClipsByName)
{
    testing::TempFolder folder;
    makeClips(folder);
    const auto run = runZavhdr({"make", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "clips/a.mp4: renamed to a.zav, header a.zav_hdr written\n"
                       "clips/B.ZAV: header B.zav_hdr written\n"
                       "clips/c.3gp: renamed to c.zav, header c.zav_hdr written\n"
                       "3 headers written, 0 failed\n");
    EXPECT_EQ(run.Err, "");
    // This listing is in byte order, capitals first, whereas the command's own lines go a, B, c.
    EXPECT_EQ(folder.list("clips"), (std::vector<std::string>{"B.ZAV", "B.zav_hdr", "a.zav", "a.zav_hdr", "c.zav",
                                                              "c.zav_hdr", "notes.txt", "sub"}));
    EXPECT_EQ(folder.read("clips/a.zav_hdr"), headerFileBytes(1096, "a"));
    EXPECT_EQ(folder.read("clips/B.zav_hdr"), headerFileBytes(101, "B"));
    EXPECT_EQ(folder.read("clips/c.zav_hdr"), headerFileBytes(103, "c"));
    // Without -r the subfolder is left as it was.
    EXPECT_EQ(folder.list("clips/sub"), std::vector<std::string>{"d.k3g"});
}

// A header keeps 30 bytes of the title, the last character cut in two where it falls
// there; the lines say so, and show the title as a player does, without the lone byte.
TEST(Make, ATitleCutIsSaidAndShownAsAPlayerShowsIt)
{
    testing::TempFolder folder;
    // In the Korean encoding this title takes 31 bytes: two for each of its 13 characters and one
    // for each of its 5 spaces. A cut at 30 therefore keeps only the first byte of the last
    // character.
    const std::string korean = "한강 야경 타임랩스 아주 긴 제목";
    folder.write("clips/" + korean + ".mp4", "xx");
    // This base name is 28 bytes long and fits, so its line must not speak of a cut.
    folder.write("clips/a_name_of_exactly_thirty_byt.mp4", "");
    folder.write("clips/the_name_of_this_clip_is_forty_bytes_xx.mp4", "");
    // The lines of a dry run (`would`: "would be ") and of a real one ("").
    const auto lines = [&](const std::string& would) {
        const std::string written = would.empty() ? " written" : " would be written";
        const std::string cut = would.empty() ? "; its title is cut to \"" : "; its title would be cut to \"";
        return "clips/a_name_of_exactly_thirty_byt.mp4: " + would +
               "renamed to a_name_of_exactly_thirty_byt.zav, header a_name_of_exactly_thirty_byt.zav_hdr" + written +
               "\nclips/the_name_of_this_clip_is_forty_bytes_xx.mp4: " + would +
               "renamed to the_name_of_this_clip_is_forty_bytes_xx.zav, header "
               "the_name_of_this_clip_is_forty_bytes_xx.zav_hdr" +
               written + cut + "the_name_of_this_clip_is_forty\"\nclips/" + korean + ".mp4: " + would + "renamed to " +
               korean + ".zav, header " + korean + ".zav_hdr" + written + cut + "한강 야경 타임랩스 아주 긴 제\"\n";
    };
    // The dry runs come first on the same folder. Had one of them renamed a clip, the real run
    // below would no longer report that renaming.
    const auto dryRun = runZavhdr({"make", "--dry-run", "clips"}, folder.root());
    EXPECT_EQ(dryRun.Out, lines("would be ") + "3 headers would be written, 0 would fail\n");

    const auto json = runZavhdr({"make", "--dry-run", "--json", "clips"}, folder.root());
    const auto document = testing::parsedJson(json.Out);
    ASSERT_EQ(document.size(), 3u);
    // The field is left out, not set to false, when the title fits.
    EXPECT_FALSE(document[0].contains("title_cut"));
    EXPECT_EQ(document[2].at("title"), "한강 야경 타임랩스 아주 긴 제");
    EXPECT_EQ(document[2].at("title_cut"), true);

    const auto run = runZavhdr({"make", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, lines("") + "3 headers written, 0 failed\n");
    // The header keeps the bytes as made: the first of the last character's two is there.
    EXPECT_EQ(folder.read("clips/" + korean + ".zav_hdr"),
              headerFileBytes(98, "\xC7\xD1\xB0\xAD\x20\xBE\xDF\xB0\xE6\x20\xC5\xB8\xC0\xD3\xB7\xA6\xBD"
                                  "\xBA\x20\xBE\xC6\xC1\xD6\x20\xB1\xE4\x20\xC1\xA6\xB8"));
}

// A name's controls, stray bytes and C1 characters are escaped in each of the three names
// a line gives, a character cut short at the end of the base name among them.
TEST(Make, ALineEscapesEveryNameItGives)
{
    testing::TempFolder folder;
    folder.write("clips/a\x1B[2J\xC2\x85\xFF.mp4", "a");
    // E1 opens a character of three bytes and only one more follows, so both bytes are shown
    // singly. They stand just before the extension, where the new extension is joined on for the
    // other two names.
    folder.write("clips/b\xE1\x80.3gp", "b");
    const auto run = runZavhdr({"make", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "clips/a\\x1b[2J\\u0085\\xff.mp4: renamed to a\\x1b[2J\\u0085\\xff.zav, header "
                       "a\\x1b[2J\\u0085\\xff.zav_hdr written\n"
                       "clips/b\\xe1\\x80.3gp: renamed to b\\xe1\\x80.zav, header b\\xe1\\x80.zav_hdr written\n"
                       "2 headers written, 0 failed\n");
}

// More clips than a run holds before it settles, with names long and short in turn: a
// plan after the first settle builds its paths where an earlier clip's were, and each must
// be the clip's own (header, title, line).
TEST(Make, EveryClipOfAManyBatchRunGetsItsOwnPaths)
{
    testing::TempFolder folder;
    constexpr int clips = 2600;
    // Odd numbers give short names such as c7, and even ones a run of up to 18 x's, as in clip-xx2
    // or clip-20. The number at the end keeps every name unique. The longest take 5 + 18 + 4 = 27
    // bytes, under the 30 of a title, so no line mentions a cut.
    const auto baseOf = [](int i) {
        return (i % 2 != 0 ? "c" : "clip-" + std::string(static_cast<std::size_t>(i % 20), 'x')) + std::to_string(i);
    };
    std::vector<std::string> expectedLines;
    for (int i = 0; i < clips; ++i) {
        const std::string base = baseOf(i);
        // Every third clip is a .zav already and is not renamed, so lines with and without a new
        // name are mixed. Clip 9, for example, is c9.zav with 9 % 7 = 2 bytes, and its header must
        // record 98.
        const bool isZav = i % 3 == 0;
        folder.write("clips/" + base + (isZav ? ".zav" : ".mp4"), std::string(static_cast<std::size_t>(i % 7), 'v'));
        expectedLines.push_back("clips/" + base + (isZav ? ".zav: " : ".mp4: renamed to " + base + ".zav, ") +
                                "header " + base + ".zav_hdr written");
    }
    const auto run = runZavhdr({"make", "clips"}, folder.root());
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> lines;
    // Splits the output at its line feeds; text after the last one would be dropped.
    for (std::size_t start = 0, end; (end = run.Out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(run.Out.substr(start, end - start));
    // One line for each clip and one for the summary, which is checked and taken off before the
    // lines are compared.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(clips) + 1);
    EXPECT_EQ(lines.back(), "2600 headers written, 0 failed");
    lines.pop_back();
    // The clips were made in the order of their numbers, not of their names. Sorting both lists
    // compares the lines whatever their order, which other tests check.
    std::sort(lines.begin(), lines.end());
    std::sort(expectedLines.begin(), expectedLines.end());
    EXPECT_EQ(lines, expectedLines);
    // Mismatches are counted, so a fault common to many headers gives one failure and not
    // thousands.
    int wrong = 0;
    for (int i = 0; i < clips; ++i) {
        const std::string base = baseOf(i);
        if (folder.read("clips/" + base + ".zav_hdr") != headerFileBytes(static_cast<std::uint32_t>(96 + i % 7), base))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "headers that are not their clip's";
}

TEST(Make, RecursiveTakesSubfoldersAfterTheFolderOwnClips)
{
    testing::TempFolder folder;
    makeClips(folder);
    // An empty clip in a folder two levels down, with its extension in capitals: its header
    // records 96 + 0 bytes.
    folder.write("clips/sub/deeper/e.MP4", "");
    const auto run = runZavhdr({"make", "-r", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "clips/a.mp4: renamed to a.zav, header a.zav_hdr written\n"
                       "clips/B.ZAV: header B.zav_hdr written\n"
                       "clips/c.3gp: renamed to c.zav, header c.zav_hdr written\n"
                       "clips/sub/d.k3g: renamed to d.zav, header d.zav_hdr written\n"
                       "clips/sub/deeper/e.MP4: renamed to e.zav, header e.zav_hdr written\n"
                       "5 headers written, 0 failed\n");
    EXPECT_EQ(folder.read("clips/sub/d.zav_hdr"), headerFileBytes(99, "d"));
    EXPECT_EQ(folder.read("clips/sub/deeper/e.zav_hdr"), headerFileBytes(96, "e"));
}

// Names go A to Z whatever their case, however long the part they share; names that
// differ only in case keep the order of their bytes.
TEST(Make, AFolderSortsLongNamesByTheirWholeName)
{
    testing::TempFolder folder;
    const std::string shared = "holiday-at-the-seaside-with-the-family-";
    // Once case is ignored this is the same name as the lower-case a.mp4, so only the bytes
    // decide, and H (0x48) comes before h (0x68). The test needs a file system that keeps the two
    // names apart.
    const std::string upper = "HOLIDAY-AT-THE-SEASIDE-WITH-THE-FAMILY-a.mp4";
    for (const std::string& name : {shared + "b.mp4", shared + "A2.mp4", upper, shared + "a.mp4", shared + "a.3gp",
                                    shared + "C.mp4", shared + "a10.mp4"})
        folder.write("clips/" + name, "");
    const auto run = runZavhdr({"make", "--dry-run", "clips"}, folder.root());
    std::vector<std::string> order;
    // Takes the name out of each line: 6 skips "clips/", and the name ends at the first colon. The
    // search then resumes on the next line, and the summary has no colon, so it ends the loop.
    for (std::size_t at = 0, end; (end = run.Out.find(':', at)) != std::string::npos; at = run.Out.find('\n', end) + 1)
        order.push_back(run.Out.substr(at + 6, end - at - 6));
    // Digits are compared as characters, not as numbers, so a10 comes before A2; a dot comes
    // before a digit, so a.mp4 precedes both.
    EXPECT_EQ(order, (std::vector<std::string>{shared + "a.3gp", upper, shared + "a.mp4", shared + "a10.mp4",
                                               shared + "A2.mp4", shared + "b.mp4", shared + "C.mp4"}))
        << run.Out;
}

// Paths named one by one are handled in the order given, y before x. Clips that fail are listed on
// standard output and counted as failed, while files that are no clips go to standard error and
// are counted apart: here 2 failed and 2 gave no clip.
TEST(Make, NamedClipsKeepTheirOrderAndFailuresAreCounted)
{
    testing::TempFolder folder;
    folder.write("x.mp4", "new");
    // The name that x.mp4 needs is in use, so the clip must fail before anything is renamed or
    // written.
    folder.write("x.zav", "the other clip");
    folder.write("y.mp4", "yy");
    folder.write("notes.txt", "text");
    folder.write("old.zav_hdr", headerFileBytes(96, "old"));
    const auto run = runZavhdr({"make", "y.mp4", "x.mp4", "notes.txt", "gone.mp4", "old.zav_hdr"}, folder.root());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "y.mp4: renamed to y.zav, header y.zav_hdr written\n"
                       "x.mp4: failed: another file is already called x.zav\n"
                       "gone.mp4: failed: no such clip\n"
                       "1 header written, 2 failed; 2 paths gave no clip\n");
    // A file that is no clip is refused, not renamed.
    EXPECT_EQ(run.Err, "zavhdr: notes.txt: not a clip (.zav, .k3g, .3gp or .mp4)\n"
                       "zavhdr: old.zav_hdr: not a clip (.zav, .k3g, .3gp or .mp4)\n");
    EXPECT_EQ(folder.read("notes.txt"), "text");
    EXPECT_EQ(folder.read("old.zav_hdr"), headerFileBytes(96, "old"));
    // Nothing is lost: the other clip keeps its name and content, and gets no header of x.mp4's.
    EXPECT_EQ(folder.read("x.zav"), "the other clip");
    EXPECT_EQ(folder.read("x.mp4"), "new");
    EXPECT_FALSE(folder.exists("x.zav_hdr"));
}

// One dry run with the status and the whole output expected of it. The name becomes the last part
// of the test's name, so it must be unique and made of letters, digits or underscores.
struct DryRunCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;
};

// Has no members of its own; it gives the parameterized test its type of case.
class DryRun : public ::testing::TestWithParam<DryRunCase> {};

TEST_P(DryRun, SaysWhatWouldHappenAndChangesNothing)
{
    const DryRunCase& c = GetParam();
    testing::TempFolder folder;
    makeClips(folder);
    // A header is already there, with another recorded size and extra bytes at its end. A real
    // write over it would change the snapshot, even though the expected line for old.zav says
    // nothing of an existing header.
    folder.write("clips/old.zav_hdr", headerFileBytes(5, "stale") + "tail");
    folder.write("clips/old.zav", "o");
    folder.write("elsewhere/taken.mp4", "t");
    folder.write("elsewhere/taken.zav", "another clip");
    // Taken after the last write of the setup, or the comparison at the end would report the
    // test's own files.
    const auto before = snapshotOf(folder.root());
    const auto run = runZavhdr(c.arguments, folder.root());
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Out, c.out);
    EXPECT_EQ(snapshotOf(folder.root()), before);
}

// The first case walks the folder tree; the second names paths whose failures have to be foreseen.
// The plan has to remember its own earlier steps: a.mp4 given twice counts as 2 headers, and only
// the first line speaks of a renaming. The clip in elsewhere meets a taken.zav that really exists.
INSTANTIATE_TEST_SUITE_P(
    Make, DryRun,
    ::testing::Values(DryRunCase{"Folder",
                                 {"make", "--dry-run", "-r", "clips"},
                                 0,
                                 "clips/a.mp4: would be renamed to a.zav, header a.zav_hdr would be written\n"
                                 "clips/B.ZAV: header B.zav_hdr would be written\n"
                                 "clips/c.3gp: would be renamed to c.zav, header c.zav_hdr would be written\n"
                                 "clips/old.zav: header old.zav_hdr would be written\n"
                                 "clips/sub/d.k3g: would be renamed to d.zav, header d.zav_hdr would be written\n"
                                 "5 headers would be written, 0 would fail\n"},
                      // Named twice, the clip is found renamed the second time, as in a real run.
                      DryRunCase{
                          "ForeseenFailures",
                          {"make", "--dry-run", "clips/a.mp4", "clips/a.mp4", "elsewhere/taken.mp4", "missing.mp4"},
                          1,
                          "clips/a.mp4: would be renamed to a.zav, header a.zav_hdr would be written\n"
                          "clips/a.mp4: header a.zav_hdr would be written\n"
                          "elsewhere/taken.mp4: would fail: another file is already called taken.zav\n"
                          "missing.mp4: would fail: no such clip\n"
                          "2 headers would be written, 2 would fail\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Make, JsonCarriesEachClipWithItsOutcome)
{
    testing::TempFolder folder;
    folder.write("a.mp4", std::string(10, 'a'));
    // Even an empty file holds its name, so b.mp4 cannot become b.zav.
    folder.write("b.zav", "");
    folder.write("b.mp4", "b");
    const auto run = runZavhdr({"make", "--json", "a.mp4", "b.mp4", "gone.mp4"}, folder.root());
    EXPECT_EQ(run.Status, 1);
    const auto document = testing::parsedJson(run.Out);
    ASSERT_EQ(document.size(), 3u);

    const auto& a = document[0];
    EXPECT_EQ(a.at("path"), "a.mp4");
    EXPECT_EQ(a.at("outcome"), "written");
    EXPECT_EQ(a.at("dry_run"), false);
    EXPECT_EQ(a.at("renamed"), true);
    EXPECT_EQ(a.at("zav_path"), "a.zav");
    EXPECT_EQ(a.at("header_path"), "a.zav_hdr");
    EXPECT_EQ(a.at("clip_size"), 10);
    // 10 bytes of clip and 96 of header.
    EXPECT_EQ(a.at("recorded_size"), 106);
    EXPECT_FALSE(a.contains("reason"));

    const auto& b = document[1];
    EXPECT_EQ(b.at("outcome"), "zav-name-taken");
    EXPECT_EQ(b.at("renamed"), false);
    EXPECT_EQ(b.at("reason"), "another file is already called b.zav");
    // No header was made for this clip, so there is no recorded size to give.
    EXPECT_FALSE(b.contains("recorded_size"));

    EXPECT_EQ(document[2].at("outcome"), "clip-missing");
}

// Names need not be UTF-8 on the host; JSON text must be. The text field shows each invalid
// byte as U+FFFD and a "_hex" field beside it holds the exact bytes; valid names get none.
TEST(Make, JsonGivesTheExactBytesOfNamesThatAreNotUtf8)
{
    testing::TempFolder folder;
    // E9 alone is é in Latin-1, but in UTF-8 it opens a longer character that the dot after it
    // does not continue.
    const std::string name = "caf\xE9";
    folder.write(name + ".mp4", "c");
    folder.write("d\xC3\xA9.mp4", "d");
    const auto run = runZavhdr({"make", "--json", name + ".mp4", "d\xC3\xA9.mp4"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    const auto document = testing::parsedJson(run.Out);
    ASSERT_EQ(document.size(), 2u);
    const auto& invalid = document[0];
    EXPECT_EQ(invalid.at("path"), "caf\xEF\xBF\xBD.mp4");
    EXPECT_EQ(invalid.at("path_hex"), "636166e92e6d7034");
    EXPECT_EQ(invalid.at("zav_path_hex"), "636166e92e7a6176");
    EXPECT_EQ(invalid.at("header_path_hex"), "636166e92e7a61765f686472");
    // The file on disk keeps the original byte; the replacement character exists only in the JSON
    // text.
    EXPECT_TRUE(folder.exists(name + ".zav_hdr"));
    const auto& valid = document[1];
    EXPECT_EQ(valid.at("path"), "d\xC3\xA9.mp4");
    for (const auto& [key, value] : valid.items())
        EXPECT_EQ(key.find("_hex"), std::string::npos) << key;
}

// Written one object at a time, the array reads exactly as one document dumped whole.
TEST(Make, JsonIsLaidOutAsOneDocument)
{
    testing::TempFolder folder;
    makeClips(folder);
    // The first run has clips, a missing clip and a file that is none. The second has an empty
    // list of paths, for which the output must be a bare [] and a line feed.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"make", "--json", "-r", "clips", "gone.mp4", "clips/notes.txt"},
          std::vector<std::string>{"make", "--json", "--files-from", "nothing.txt", "--dry-run"}}) {
        folder.write("nothing.txt", "");
        const auto run = runZavhdr(arguments, folder.root());
        // The ordered type is needed here because plain nlohmann::json sorts its keys, and the
        // text dumped again would then differ from the output.
        EXPECT_EQ(run.Out, nlohmann::ordered_json::parse(run.Out).dump(2) + "\n");
    }
}

TEST(Make, DryRunJsonSaysSoAndChangesNothing)
{
    testing::TempFolder folder;
    makeClips(folder);
    const auto before = snapshotOf(folder.root());
    const auto run = runZavhdr({"make", "--dry-run", "--json", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(snapshotOf(folder.root()), before);
    const auto document = testing::parsedJson(run.Out);
    ASSERT_EQ(document.size(), 3u);
    for (const auto& clip : document) {
        // The outcome of a dry run reads "written" as well, so a reader must look at dry_run to
        // tell a plan from a header that exists.
        EXPECT_EQ(clip.at("outcome"), "written");
        EXPECT_EQ(clip.at("dry_run"), true);
    }
    EXPECT_EQ(document[0].at("renamed"), true);
    // The second clip is B.ZAV, which needs no new name.
    EXPECT_EQ(document[1].at("renamed"), false);
}

} // namespace
} // namespace zav
