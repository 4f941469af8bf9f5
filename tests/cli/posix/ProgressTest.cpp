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
    // Clips are counted against the total the folder's listing gave.
    EXPECT_NE(run.Err.find("\r\x1b[Kwriting headers: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("/500"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("/0"), std::string::npos) << run.Err;
    // The line is cleared at the end, so the results start on a clean line.
    EXPECT_EQ(run.Err.substr(run.Err.size() - 4), "\r\x1b[K");
}

// A dumb terminal (or one that names no type) is sent no escape code: the line is
// overwritten with spaces instead.
TEST(Progress, OnADumbTerminalWithoutEscapeCodes)
{
    testing::TempFolder folder;
    makeManyClips(folder);
    for (const char* term : {"dumb", ""}) {
        const auto run = testing::runZavhdrOnTerminal({"make", "--dry-run", "clips"}, folder.root(), term);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err.find('\x1b'), std::string::npos) << run.Err;
        const std::size_t last = run.Err.rfind("checking clips: ");
        ASSERT_NE(last, std::string::npos) << run.Err;
        // Taken away at the end: spaces over the whole line, back at its start.
        const std::string line = run.Err.substr(last, run.Err.find('\r', last) - last);
        EXPECT_NE(line.find("/500 "), std::string::npos) << line;
        EXPECT_EQ(run.Err.substr(last), line + "\r" + std::string(line.size(), ' ') + "\r");
    }
}

// A make looks at its clips for the journal, then writes their headers: the line says
// which, and an undo counts the clips it takes back.
TEST(Progress, SaysWhatMakeAndUndoAreDoing)
{
    testing::TempFolder folder;
    makeManyClips(folder);
    const auto make = testing::runZavhdrOnTerminal({"make", "clips"}, folder.root());
    EXPECT_EQ(make.Status, 0);
    EXPECT_NE(make.Err.find("looking at clips: 0/500 "), std::string::npos) << make.Err;
    EXPECT_NE(make.Err.find("writing headers: "), std::string::npos) << make.Err;

    const auto undo = testing::runZavhdrOnTerminal({"undo"}, folder.root());
    EXPECT_EQ(undo.Status, 0);
    EXPECT_NE(undo.Err.find("\r\x1b[Ktaking back clips: 0/500 "), std::string::npos) << undo.Err;
    EXPECT_EQ(undo.Err.substr(undo.Err.size() - 4), "\r\x1b[K");
}

// An error said while the line is shown is written on a line of its own, whether or not
// the results go to the same terminal.
TEST(Progress, AnErrorTakesTheLineAwayFirst)
{
    testing::TempFolder folder;
    for (int i = 0; i < ManyClips; ++i)
        folder.write("clips/clip" + std::to_string(i) + ".zav", "x");
    const auto run = testing::runZavhdrOnTerminal({"verify", "clips", "gone"}, folder.root());
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("verifying clips: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("\r\x1b[Kzavhdr: gone: no such file or folder"), std::string::npos) << run.Err;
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
