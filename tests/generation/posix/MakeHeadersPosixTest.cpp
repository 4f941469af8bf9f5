// Generation against what POSIX hosts alone can put in its way: symbolic links, pipes,
// two names that differ only in case, a file-size limit, permissions that bind root.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "generation/GenerationTesting.h"
#include "header/HeaderBytes.h"

namespace zav {
namespace {

using testing::headerFileBytes;

INSTANTIATE_TEST_SUITE_P(
    PosixLists, Generation,
    ::testing::Values(
        GenerationCase{
            "TwoClipsOfOneNameButForCaseGetNoHeader",
            {{"x.zav", "lower"}, {"X.ZAV", "upper"}},
            {{"x.zav", "5"}, {"X.ZAV", "5"}},
            {{O::ZavNameTaken, false, std::errc::file_exists}, {O::ZavNameTaken, false, std::errc::file_exists}},
            {{"x.zav", "lower"}, {"X.ZAV", "upper"}}},
        GenerationCase{"HeaderIsALinkToAnotherFile",
                       {{"x.mp4", "clip"}, {"precious", "not a header"}, {"x.zav_hdr", "-> precious"}},
                       {{"x.mp4", "4"}},
                       {{O::HeaderIsLink, false}},
                       {{"x.mp4", "clip"}, {"precious", "not a header"}, {"x.zav_hdr", "-> precious"}}},
        GenerationCase{
            "HeaderIsALinkToAnotherClipsHeader",
            {{"x.zav", "clip"}, {"y.zav", "y"}, {"y.zav_hdr", headerFileBytes(97, "y")}, {"x.zav_hdr", "-> y.zav_hdr"}},
            {{"x.zav", "4"}},
            {{O::HeaderIsLink, false}},
            {{"x.zav", "clip"},
             {"y.zav", "y"},
             {"y.zav_hdr", headerFileBytes(97, "y")},
             {"x.zav_hdr", "-> y.zav_hdr"}}},
        GenerationCase{"HeaderIsADanglingLink",
                       {{"x.mp4", "clip"}, {"x.zav_hdr", "-> /nonexistent/elsewhere"}},
                       {{"x.mp4", "4"}},
                       {{O::HeaderIsLink, false}},
                       {{"x.mp4", "clip"}, {"x.zav_hdr", "-> /nonexistent/elsewhere"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening a pipe for writing would wait for a reader forever.
TEST(MakeHeaders, AHeaderPathThatIsAPipeIsNotOpened)
{
    testing::TempFolder folder;
    folder.write("x.zav", "clip");
    ASSERT_EQ(::mkfifo(folder.path("x.zav_hdr").c_str(), 0644), 0);
    const auto entries = entriesIn(folder, {{"x.zav", "4"}});
    const std::vector<Expected> refused = {{O::CannotOpenHeader, false}};
    expectResults(madeHeaders(entries, MakeRunKind::DryRun), refused, "dry run");
    expectResults(madeHeaders(entries), refused, "real run");
}

// A file-size limit makes the writes fall short, as a full disk would. The limit binds
// every file the run writes, so the run keeps no journal: the writes that fail are the
// headers'.
TEST(MakeHeaders, AFailedWriteIsReportedWithTheSystemsErrorAndTheWalkGoesOn)
{
    testing::TempFolder folder;
    make(folder, {{"x.zav", "clip"}, {"y.zav", "clip"}, {"y.zav_hdr", oldHeaderOf120Bytes}});
    const auto entries = entriesIn(folder, {{"x.zav", "4"}, {"y.zav", "4"}});

    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit small = unlimited;
    small.rlim_cur = 50;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto results = madeHeaders(entries, MakeRunKind::WithoutJournal);
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, oldHandler);

    expectResults(results,
                  {{O::CannotWriteHeader, false, std::errc::file_too_large},
                   {O::CannotWriteHeader, false, std::errc::file_too_large}},
                  "real run");
    EXPECT_FALSE(folder.exists("x.zav_hdr")) << "a header this run created and could not fill is removed";
    EXPECT_EQ(folder.read("y.zav_hdr").size(), 120u) << "an existing header is never shortened";
}

// What stops a clip is said in the system's own words where it has some.
TEST(MakeHeaders, AClipThatCannotBeTakenSaysWhy)
{
    testing::TempFolder folder;
    fs::create_symlink("loop.mp4", folder.path("loop.mp4"));
    ASSERT_EQ(::mkfifo(folder.path("pipe.mp4").c_str(), 0644), 0);
    const std::string longName = std::string(300, 'n') + ".mp4";
    const FolderContents before = contentsOf(folder);
    const auto entries = entriesIn(folder, {{"loop.mp4", "0"}, {"pipe.mp4", "0"}, {longName, "0"}});
    const std::vector<Expected> expected = {{O::ClipUnmeasurable, false, std::errc::too_many_symbolic_link_levels},
                                            {O::ClipNotAFile, false},
                                            {O::ClipUnmeasurable, false, std::errc::filename_too_long}};
    expectResults(madeHeaders(entries, MakeRunKind::DryRun), expected, "dry run");
    expectResults(madeHeaders(entries), expected, "real run");
    EXPECT_EQ(contentsOf(folder), before);
}

// Root reads any file, so the unreadable clip is tried by an ordinary user, who keeps no
// journal: the test's per-user folders are root's.
TEST(MakeHeaders, AClipWeMayNotReadIsReportedWithThePermissionError)
{
    testing::TempFolder folder;
    const std::string clip = folder.write("private.mp4", "secret clip");
    ASSERT_EQ(::chmod(clip.c_str(), 0), 0);
    ASSERT_EQ(::chmod(folder.root().c_str(), 0777), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const auto results = madeHeaders({{clip, "11"}}, MakeRunKind::WithoutJournal);
        const bool saysWhy =
            results.at(0).Outcome == O::ClipUnmeasurable && results.at(0).Error == std::errc::permission_denied;
        ::_exit(saysWhy ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an unreadable clip is unmeasurable for lack of permission";
    EXPECT_TRUE(folder.exists("private.mp4"));
    EXPECT_FALSE(folder.exists("private.zav_hdr"));
}

} // namespace
} // namespace zav
