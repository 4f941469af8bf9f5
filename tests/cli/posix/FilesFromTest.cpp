/*
 * Runs make and verify with --files-from, where the paths come from a named file or standard
 * input, separated by line breaks or, with -0, by NUL bytes. Each table case gets the same small
 * set of clips and its own list, and checks status, output and errors whole. A path that gives no
 * clip makes the status 1 and the run goes on, while a list that cannot be used makes it 2. A
 * separate test feeds endless input to show where reading stops.
 */
#include <gtest/gtest.h>

#include "cli/RunZavhdr.h"
#include "header/HeaderBytes.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;
using testing::runZavhdr;

// One command line with its list. The list is written to disk in each case, also where the command
// reads standard input or names another file, so a case that does not use it leaves it empty.
struct FilesFromCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string list; // written to "list" beside the clips
    bool listOnInput; // given on standard input rather than named
    int status;
    std::string out;
    std::string err;

    friend void PrintTo(const FilesFromCase& c, std::ostream* os) { *os << c.name; }
};

class FilesFrom : public ::testing::TestWithParam<FilesFromCase> {};

// `name` reached through as many "./" as make the path `length` bytes long.
std::string pathOfLength(std::size_t length, const std::string& name)
{
    // `length` must be at least the length of the name, since the subtraction is unsigned and
    // would wrap round. For 4095 and "notes.txt", 4086 bytes remain, which 2043 pairs fill
    // exactly.
    std::string path;
    while (path.size() + 2 <= length - name.size())
        path += "./";
    // An odd remainder leaves one byte, filled by a second slash that does not change which file
    // is meant. For 4096 and "a.mp4", 4091 bytes remain: 2045 pairs and one slash.
    return path + std::string(length - name.size() - path.size(), '/') + name;
}

TEST_P(FilesFrom, TakesThePathsOfTheListAfterThoseOfTheCommandLine)
{
    // The clips are laid out afresh for each case, because make renames them and a later case
    // would not find them.
    const FilesFromCase& c = GetParam();
    testing::TempFolder folder;
    folder.write("a.mp4", "aa");
    folder.write("b c.3gp", "b");
    folder.write("sub/d.k3g", "ddd");
    folder.write("notes.txt", "text");
    folder.write("x.zav", "");
    // The header is wrong on purpose: 97 - 96 records 1 byte for an empty clip, which is the
    // problem the Verify case expects.
    folder.write("x.zav_hdr", headerFileBytes(97, "x"));
    folder.write("list", c.list);
    testing::RunStreams streams;
    // Only the cases that pass "-" set an input. The path is a full one, unlike those in the
    // arguments, which are relative to the folder.
    if (c.listOnInput)
        streams.Input = folder.path("list");
    const auto run = runZavhdr(c.arguments, folder.root(), streams);
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Out, c.out);
    EXPECT_EQ(run.Err, c.err);
}

// Lists with a NUL byte give their length, since a string built from a plain literal would end at
// the first NUL: "b c.3gp", the NUL and "a.mp4" make 7 + 1 + 5 = 13. Blank lines name nothing but
// still count as entries, which is why the overlong path after "b c.3gp" and a blank line is entry
// 3. By then b c.3gp is already made and stays so, while sub/d.k3g after it is never reached.
INSTANTIATE_TEST_SUITE_P(
    Make, FilesFrom,
    ::testing::Values(
        FilesFromCase{"Lines",
                      {"make", "--files-from", "list"},
                      "a.mp4\nb c.3gp\n\nsub\n",
                      false,
                      0,
                      "a.mp4: renamed to a.zav, header a.zav_hdr written\n"
                      "b c.3gp: renamed to b c.zav, header b c.zav_hdr written\n"
                      "sub/d.k3g: renamed to d.zav, header d.zav_hdr written\n"
                      "3 headers written, 0 failed\n",
                      ""},
        // A name may hold a line break; only -0 can carry it, and the last entry needs no end.
        FilesFromCase{"NulSeparatedFromStandardInput",
                      {"make", "-0", "--files-from", "-"},
                      std::string("b c.3gp\0a.mp4", 13),
                      true,
                      0,
                      "b c.3gp: renamed to b c.zav, header b c.zav_hdr written\n"
                      "a.mp4: renamed to a.zav, header a.zav_hdr written\n"
                      "2 headers written, 0 failed\n",
                      ""},
        FilesFromCase{"ArgumentsFirstAndNamedFilesAsOnTheCommandLine",
                      {"make", "--files-from", "list", "sub/d.k3g"},
                      "notes.txt\na.mp4\nmissing.mp4\n",
                      false,
                      1,
                      "sub/d.k3g: renamed to d.zav, header d.zav_hdr written\n"
                      "a.mp4: renamed to a.zav, header a.zav_hdr written\n"
                      "missing.mp4: failed: no such clip\n"
                      "2 headers written, 1 failed; 1 path gave no clip\n",
                      "zavhdr: notes.txt: not a clip (.zav, .k3g, .3gp or .mp4)\n"},
        // In a list of lines a NUL byte cannot be part of a name: the entry is refused whole,
        // not cut short to name another file.
        FilesFromCase{"NulInALineIsRefused",
                      {"make", "--files-from", "list"},
                      std::string("a.mp4\0.txt\n", 11),
                      false,
                      1,
                      "0 headers written, 0 failed; 1 path gave no clip\n",
                      "zavhdr: a.mp4\\x00.txt: not a path: it holds a NUL byte (a list written by find -print0 "
                      "needs -0)\n"},
        FilesFromCase{"EmptyList", {"make", "--files-from", "list"}, "", false, 0, "0 headers written, 0 failed\n", ""},
        FilesFromCase{"MissingList",
                      {"make", "--files-from", "nothing-here"},
                      "",
                      false,
                      2,
                      "",
                      "zavhdr: nothing-here: cannot open the list of paths: No such file or directory\n"},
        // The longest path is taken; the list is given up at the first entry longer than
        // any path, and what came before it is done.
        FilesFromCase{"EntryOfTheLongestPath",
                      {"make", "--files-from", "list"},
                      pathOfLength(4095, "notes.txt") + "\n",
                      false,
                      1,
                      "0 headers written, 0 failed; 1 path gave no clip\n",
                      "zavhdr: " + pathOfLength(4095, "notes.txt") + ": not a clip (.zav, .k3g, .3gp or .mp4)\n"},
        FilesFromCase{"EntryLongerThanAnyPath",
                      {"make", "--files-from", "list"},
                      "b c.3gp\n\n" + pathOfLength(4096, "a.mp4") + "\nsub/d.k3g\n",
                      false,
                      2,
                      "b c.3gp: renamed to b c.zav, header b c.zav_hdr written\n"
                      "1 header written, 0 failed; 1 path gave no clip\n",
                      "zavhdr: list: entry 3 is longer than the longest path (4095 bytes)\n"},
        FilesFromCase{"NamedDevice",
                      {"make", "--files-from", "/dev/null"},
                      "",
                      false,
                      2,
                      "",
                      "zavhdr: /dev/null: not a list of paths but a device (give - to read the paths from "
                      "standard input)\n"},
        FilesFromCase{"NulNeedsAList",
                      {"make", "-0", "a.mp4"},
                      "",
                      false,
                      2,
                      "",
                      "zavhdr: --null requires --files-from\nRun with --help for more information.\n"},
        FilesFromCase{"Verify",
                      {"verify", "-0", "--files-from", "-"},
                      std::string("a.mp4\0x.zav\0", 12),
                      true,
                      1,
                      "a.mp4: not made yet (no a.zav); run zavhdr make to make it\n"
                      "x.zav: the header records 1 bytes, the clip has 0\n"
                      "2 clips checked, 2 problems found\n",
                      ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A list without end is given up, on standard input too, with no more memory than the
// longest path; a named device is refused before anything is done.
TEST(FilesFrom, AnEndlessListEndsAsAUsageError)
{
    // Only the error text varies from case to case; the status is 2 for each.
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // /dev/zero gives NUL bytes without end. Read as lines it never has a line break, so entry 1
    // outgrows 4095 bytes. With -0 each NUL ends an empty entry, so no entry ever grows too long
    // and the limit of 4096 empty ones in a row is what stops the run. The third case is refused
    // for naming the device, before its content matters.
    const Case cases[] = {
        {{"make", "--files-from", "-"}, "zavhdr: -: entry 1 is longer than the longest path (4095 bytes)\n"},
        {{"verify", "-0", "--files-from", "-"}, "zavhdr: -: entries 1 to 4096 are all empty: not a list of paths\n"},
        {{"make", "-0", "--files-from", "/dev/zero"},
         "zavhdr: /dev/zero: not a list of paths but a device (give - to read the paths from standard input)\n"},
    };
    // The folder stays empty, since no case gets as far as a path.
    testing::TempFolder folder;
    testing::RunStreams streams;
    // All cases get the same endless input, and a run that did not give up would never return.
    streams.Input = "/dev/zero";
    for (const Case& c : cases) {
        const auto run = runZavhdr(c.arguments, folder.root(), streams);
        // The subcommand is printed on failure; two cases share "make", and the error text below
        // tells those apart.
        EXPECT_EQ(run.Status, 2) << c.arguments[0];
        EXPECT_EQ(run.Err, c.err);
    }
}

} // namespace
} // namespace zav
