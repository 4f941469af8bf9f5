#include <gtest/gtest.h>

#include "cli/RunZavhdr.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string outStart; // what standard output begins with
    std::string errStart; // what standard error begins with

    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, GivesItsExitStatus)
{
    const UsageCase& c = GetParam();
    testing::TempFolder folder;
    const auto run = testing::runZavhdr(c.arguments, folder.root());
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Out.substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(run.Err.substr(0, c.errStart.size()), c.errStart);
    // Results go to standard output and errors to standard error, never the other way round.
    EXPECT_EQ(run.Err.empty(), c.errStart.empty()) << run.Err;
    EXPECT_EQ(run.Out.empty(), c.outStart.empty()) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Usage,
    ::testing::Values(
        UsageCase{"Version", {"--version"}, 0, "zavhdr 0.1\n", ""},
        UsageCase{"Help", {"--help"}, 0, "Inspect, make, undo and verify the headers of ZAV clips.", ""},
        UsageCase{"CommandHelp", {"make", "--help"}, 0, "Rename clips to .zav", ""},
        UsageCase{"NoCommand", {}, 2, "", "A subcommand is required"},
        UsageCase{"UnknownCommand", {"frobnicate"}, 2, "", "zavhdr: unknown command: frobnicate"},
        UsageCase{"NoHeader", {"inspect"}, 2, "", "HEADER is required"},
        UsageCase{"NoPath", {"verify", "--json"}, 2, "", "PATH is required"},
        // The parser quotes what it stumbles on; a name with an escape sequence is shown escaped.
        UsageCase{"ArgumentWithControls",
                  {"make", "--\x1B]0;owned\x07", "a.mp4"},
                  2,
                  "",
                  "The following argument was not expected: --\\x1b]0;owned\\x07\n"},
        UsageCase{
            "UnknownOption", {"make", "--force", "a.mp4"}, 2, "", "The following argument was not expected: --force"},
        UsageCase{"DryRunIsForMakeOnly", {"verify", "--dry-run", "."}, 2, "", "The following argument"},
        UsageCase{"NothingToUndo", {"undo"}, 1, "", "zavhdr: no run to undo"},
        UsageCase{
            "UndoUnknownRun", {"undo", "20200101-000000"}, 2, "", "zavhdr: no kept run is called 20200101-000000"},
        UsageCase{"UndoListTakesNoRun", {"undo", "--list", "x"}, 2, "", "zavhdr undo: --list takes no RUN"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zav
