/*
 * Checks how zavhdr answers its command line: the exit status and which of the two output streams
 * carries the answer. The first table runs in an empty folder and compares only the start of each
 * stream, which suits long help texts and errors followed by a hint. The second runs beside three
 * small files and compares both streams whole. In these tables 0 stands for success, 2 for a
 * command line that cannot be carried out as typed, and 1 for a run that was understood but
 * failed.
 */
#include <gtest/gtest.h>

#include "cli/RunZavhdr.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

// An empty start has a meaning of its own: the stream must then be wholly empty, not merely begin
// with anything.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string outStart; // what standard output begins with
    std::string errStart; // what standard error begins with

    // GoogleTest finds this function by argument lookup and prints the case's name in its messages
    // instead of a dump of the object's bytes.
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

// Ties the test below to its type of case and adds no setup.
class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, GivesItsExitStatus)
{
    const UsageCase& c = GetParam();
    // Left empty on purpose: a.mp4 in the table does not exist, and yet the wrong option next to
    // it is what must be reported.
    testing::TempFolder folder;
    const auto run = testing::runZavhdr(c.arguments, folder.root());
    EXPECT_EQ(run.Status, c.status);
    // substr stops at the end of a shorter output, so too little text fails the comparison and
    // does not throw.
    EXPECT_EQ(run.Out.substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(run.Err.substr(0, c.errStart.size()), c.errStart);
    // Results go to standard output and errors to standard error, never the other way round.
    EXPECT_EQ(run.Err.empty(), c.errStart.empty()) << run.Err;
    EXPECT_EQ(run.Out.empty(), c.outStart.empty()) << run.Out;
}

// Wrong options and commands give 2 and leave standard output empty. A suggestion is expected
// where the typed word is close to a real one, as --dryrun is to --dry-run, and none for --force.
// undo shows both kinds of failure: having nothing to undo gives 1, while asking for a run that is
// not kept gives 2.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Usage,
    ::testing::Values(
        UsageCase{"Version", {"--version"}, 0, "zavhdr 0.1\n", ""},
        UsageCase{"Help", {"--help"}, 0, "Inspect, make, undo and verify the headers of ZAV clips.", ""},
        UsageCase{"CommandHelp", {"make", "--help"}, 0, "Rename clips to .zav", ""},
        UsageCase{"NoCommand", {}, 2, "", "zavhdr: a subcommand is required\nRun with --help"},
        UsageCase{"UnknownCommand", {"frobnicate"}, 2, "", "zavhdr: unknown command: frobnicate"},
        UsageCase{"NoHeader", {"inspect"}, 2, "", "zavhdr: HEADER is required"},
        UsageCase{"UnknownOptionBeforeCommand", {"--bogus"}, 2, "", "zavhdr: unknown option: --bogus\nRun with --help"},
        UsageCase{"NoPath", {"verify", "--json"}, 2, "", "zavhdr: PATH is required (or --files-from LIST)\nRun with"},
        UsageCase{"MakeNoPath", {"make"}, 2, "", "zavhdr: PATH is required (or --files-from LIST)\nRun with"},
        // What was typed is quoted; a name with an escape sequence is shown escaped.
        UsageCase{"ArgumentWithControls",
                  {"make", "--\x1B]0;owned\x07", "a.mp4"},
                  2,
                  "",
                  "zavhdr: make: unknown option '--\\x1b]0;owned\\x07'\n"},
        UsageCase{
            "UnknownOption", {"make", "--force", "a.mp4"}, 2, "", "zavhdr: make: unknown option '--force'\nRun with"},
        UsageCase{
            "DryRunIsForMakeOnly", {"verify", "--dry-run", "."}, 2, "", "zavhdr: verify: unknown option '--dry-run'"},
        // A clip whose name begins with a dash is read as options: said as typed, with the way to name it.
        UsageCase{"ClipNamedLikeAnOption",
                  {"make", "-r.mp4"},
                  2,
                  "",
                  "zavhdr: make: unknown option '-r.mp4'; to name a file that begins with a dash, write ./-r.mp4 or "
                  "put -- before it\nRun with --help"},
        UsageCase{"NearestOption",
                  {"make", "a.mp4", "--dryrun"},
                  2,
                  "",
                  "zavhdr: make: unknown option '--dryrun'; did you mean --dry-run?\n"},
        UsageCase{"NearestCommand",
                  {"mkae", "a.mp4"},
                  2,
                  "",
                  "zavhdr: unknown command: mkae (inspect, make, undo or verify); did you mean make?\n"},
        UsageCase{"NearestOptionBeforeCommand",
                  {"--verison"},
                  2,
                  "",
                  "zavhdr: unknown option: --verison; did you mean --version?\n"},
        UsageCase{"NothingToUndo", {"undo"}, 1, "", "zavhdr: no run to undo"},
        UsageCase{
            "UndoUnknownRun", {"undo", "20200101-000000"}, 2, "", "zavhdr: no kept run is called 20200101-000000"},
        UsageCase{"UndoListTakesNoRun", {"undo", "--list", "x"}, 2, "", "zavhdr: undo --list takes no RUN"}),
    [](const auto& info) { return std::string(info.param.name); });

// What each command says of what it was given, exactly: a path that is not there is
// missing whatever the command, and the summary never reads as a success when the exit
// status says the run failed.
struct MessageCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // Compared whole, so a stray or lacking line in either stream fails the case.
    std::string out;
    std::string err;

    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

// Ties the test below to its type of case, as Usage does for its own table.
class Messages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Messages, SayWhatHappened)
{
    const MessageCase& c = GetParam();
    testing::TempFolder folder;
    // The files the table relies on: one that is no clip, a header of 5 bytes, far below the 38
    // needed to read one, and a clip of 3 bytes. Nothing called gone may be added here, because
    // several cases need it to be missing.
    folder.write("notes.txt", "notes");
    folder.write("five.zav_hdr", "12345");
    folder.write("a.mp4", "aaa");
    const auto run = testing::runZavhdr(c.arguments, folder.root());
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Out, c.out);
    EXPECT_EQ(run.Err, c.err);
}

// The extension decides how a missing path is told. gone.mp4 looks like a clip, so it is listed on
// standard output and counted as failed; plain gone is reported on standard error and counted
// among the paths that gave no clip. Either way the status is 1, even where the summary says that
// 0 would fail. The counts also fix the wording: 1 header and 1 path, but 0 headers and 2 paths.
// After "--", -r.mp4 is a path, though the table above has it refused as an option.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Messages,
    ::testing::Values(
        MessageCase{"InspectMissing", {"inspect", "gone"}, 1, "", "zavhdr: gone: no such file or folder\n"},
        MessageCase{"VerifyMissing",
                    {"verify", "gone"},
                    1,
                    "nothing checked: no .zav clip or .zav_hdr header found; 1 path gave nothing to check\n",
                    "zavhdr: gone: no such file or folder\n"},
        MessageCase{"MakeMissing",
                    {"make", "gone"},
                    1,
                    "0 headers written, 0 failed; 1 path gave no clip\n",
                    "zavhdr: gone: no such file or folder\n"},
        MessageCase{"DryRunMissing",
                    {"make", "--dry-run", "gone"},
                    1,
                    "0 headers would be written, 0 would fail; 1 path gave no clip\n",
                    "zavhdr: gone: no such file or folder\n"},
        // A clip's name that is not there is listed, as the window lists it, and fails.
        MessageCase{"DryRunMissingClip",
                    {"make", "--dry-run", "gone.mp4"},
                    1,
                    "gone.mp4: would fail: no such clip\n0 headers would be written, 1 would fail\n",
                    ""},
        MessageCase{"MakeNotAClip",
                    {"make", "notes.txt"},
                    1,
                    "0 headers written, 0 failed; 1 path gave no clip\n",
                    "zavhdr: notes.txt: not a clip (.zav, .k3g, .3gp or .mp4)\n"},
        MessageCase{"VerifyNotAClip",
                    {"verify", "notes.txt", "gone"},
                    1,
                    "nothing checked: no .zav clip or .zav_hdr header found; 2 paths gave nothing to check\n",
                    "zavhdr: notes.txt: neither a .zav clip nor a .zav_hdr header\n"
                    "zavhdr: gone: no such file or folder\n"},
        // "--" names a clip that begins with a dash, after other paths too.
        MessageCase{"DashDashAfterAPath",
                    {"make", "--dry-run", "a.mp4", "--", "-r.mp4"},
                    1,
                    "a.mp4: would be renamed to a.zav, header a.zav_hdr would be written\n"
                    "-r.mp4: would fail: no such clip\n"
                    "1 header would be written, 1 would fail\n",
                    ""},
        MessageCase{"DryRunSomeGaveNothing",
                    {"make", "--dry-run", "a.mp4", "gone"},
                    1,
                    "a.mp4: would be renamed to a.zav, header a.zav_hdr would be written\n"
                    "1 header would be written, 0 would fail; 1 path gave no clip\n",
                    "zavhdr: gone: no such file or folder\n"},
        MessageCase{
            "InspectTooShort",
            {"inspect", "five.zav_hdr"},
            1,
            "",
            "zavhdr: five.zav_hdr: 5 bytes; a header is 96, and at least its first 38 are needed to read it\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zav
