#include <gtest/gtest.h>

#include "cli/RunZavhdr.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

constexpr int ManyClips = 500;

void makeManyClips(const testing::TempFolder& folder)
{
    for (int i = 0; i < ManyClips; ++i)
        folder.write("clips/clip" + std::to_string(i) + ".mp4", "x");
}

// Logs and pipes get the results alone, however long the run.
TEST(Progress, NeverWhenStandardErrorIsNoTerminal)
{
    testing::TempFolder folder;
    makeManyClips(folder);
    const auto run = testing::runZavhdr({"make", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(run.Out.find("500 headers written, 0 failed\n"), std::string::npos);
}

TEST(Progress, ShownOnATerminalForALongRunAndTakenAway)
{
    testing::TempFolder folder;
    makeManyClips(folder);
    const auto run = testing::runZavhdrOnTerminal({"make", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    // Clips are counted as the walk hands them out, with no total known in advance.
    EXPECT_NE(run.Err.find("\r\x1b[Kwriting headers: "), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("/500"), std::string::npos) << run.Err;
    // The line is cleared at the end, so the results start on a clean line.
    EXPECT_EQ(run.Err.substr(run.Err.size() - 4), "\r\x1b[K");
}

TEST(Progress, NotForAShortRunOnATerminal)
{
    testing::TempFolder folder;
    folder.write("clips/a.mp4", "x");
    const auto run = testing::runZavhdrOnTerminal({"make", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
}

} // namespace
} // namespace zav
