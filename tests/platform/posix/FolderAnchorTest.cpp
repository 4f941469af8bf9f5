// A run over one folder reaches its files from the folder opened once: the answers are
// those the paths give, paths elsewhere are untouched, and the folder worked in stays
// the one the run began with.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

#include "platform/FileServices.h"
#include "support/TempFolder.h"

namespace zav::platform {
namespace {

FileServices& files = hostFileServices();

TEST(FolderAnchor, AnchoredCallsDoWhatTheirPathsSay)
{
    zav::testing::TempFolder folder;
    const std::string clips = folder.makeFolder("clips") + "/";
    folder.makeFolder("clips/sub");
    folder.write("clips/a.mp4", "clip");
    folder.write("clips/sub/b.mp4", "deeper");
    folder.write("other.mp4", "elsewhere");

    std::error_code error;
    const OpenFolder opened(files, clips, error);
    ASSERT_FALSE(error) << error.message();
    const FolderAnchor anchor(files, clips, opened);
    EXPECT_EQ(files.exclusiveSizeOf(clips + "a.mp4").Status.Size, 4u);
    EXPECT_EQ(files.renameNoReplace(clips + "a.mp4", clips + "a.zav"), std::error_code{});
    EXPECT_EQ(files.renameNoReplace(clips + "sub/b.mp4", clips + "a.zav"), std::errc::file_exists);
    EXPECT_EQ(files.renameNoReplace(clips + "sub/b.mp4", clips + "sub/b.zav"), std::error_code{})
        << "a name in a subfolder is reached by its path";
    EXPECT_EQ(files.renameNoReplace(folder.path("other.mp4"), folder.path("other.zav")), std::error_code{});
    {
        OpenFile header(files, clips + "a.zav_hdr", OpenMode::CreateNew, error);
        ASSERT_TRUE(header.isOpen()) << error.message();
        EXPECT_EQ(header.write("hdr", 3, error), 3u);
    }
    EXPECT_EQ(files.statusOf(clips + "a.zav_hdr", Links::DontFollow).Kind, PathKind::File);
    EXPECT_EQ(files.remove(clips + "a.zav_hdr"), std::error_code{});
    EXPECT_EQ(files.statusOf(clips + "a.zav_hdr", Links::Follow).Kind, PathKind::Missing);

    EXPECT_EQ(folder.list("clips"), (std::vector<std::string>{"a.zav", "sub"}));
    EXPECT_EQ(folder.read("clips/sub/b.zav"), "deeper");
    EXPECT_EQ(folder.read("other.zav"), "elsewhere");
}

TEST(FolderAnchor, TheFolderWorkedInIsTheOneTheRunBeganWith)
{
    zav::testing::TempFolder folder;
    const std::string clips = folder.makeFolder("clips") + "/";
    folder.write("clips/a.mp4", "clip");
    {
        std::error_code error;
        const OpenFolder opened(files, clips, error);
        const FolderAnchor anchor(files, clips, opened);
        // Another program moves the folder away and puts a new one in its place.
        ASSERT_EQ(std::rename(clips.c_str(), folder.path("moved").c_str()), 0);
        folder.makeFolder("clips");
        folder.write("clips/a.mp4", "stranger");
        EXPECT_EQ(files.renameNoReplace(clips + "a.mp4", clips + "a.zav"), std::error_code{});
        std::vector<std::string> names;
        EXPECT_FALSE(files.forEachName(clips, [&](std::string_view name, PathKind) { names.emplace_back(name); }));
        EXPECT_EQ(names, std::vector<std::string>{"a.zav"}) << "the anchored folder is listed through its handle";
        EXPECT_EQ(folder.read("moved/a.zav"), "clip");
        EXPECT_EQ(folder.read("clips/a.mp4"), "stranger");
    }
    EXPECT_EQ(files.renameNoReplace(clips + "a.mp4", clips + "a.zav"), std::error_code{})
        << "without an anchor the path is walked again";
    EXPECT_EQ(folder.read("clips/a.zav"), "stranger");
}

// The anchors are the services' own, for the thread that had them: a call of another
// thread through the same services, and an anchor another thread asks for while this
// one's live, walk their paths as always (here they find the folder put in the anchored
// one's place).
TEST(FolderAnchor, ReachesOnlyTheCallsOfItsOwnThread)
{
    zav::testing::TempFolder folder;
    const std::string clips = folder.makeFolder("clips") + "/";
    const std::string others = folder.makeFolder("others") + "/";
    folder.write("clips/a.mp4", "clip");
    std::error_code error;
    const OpenFolder opened(files, clips, error);
    const OpenFolder othersOpened(files, others, error);
    const FolderAnchor anchor(files, clips, opened);
    ASSERT_EQ(std::rename(clips.c_str(), folder.path("moved").c_str()), 0);
    folder.write("clips/a.mp4", "stranger");
    ASSERT_EQ(std::rename(others.c_str(), folder.path("others-moved").c_str()), 0);
    folder.write("others/o.mp4", "stranger");

    std::error_code elsewhere;
    std::thread([&] { elsewhere = files.renameNoReplace(clips + "a.mp4", clips + "b.zav"); }).join();
    EXPECT_EQ(elsewhere, std::error_code{});
    EXPECT_EQ(folder.read("clips/b.zav"), "stranger") << "another thread's call walks its path";
    PathKind seenElsewhere = PathKind::Missing;
    std::thread([&] {
        const FolderAnchor theirs(files, others, othersOpened);
        seenElsewhere = files.kindOf(others + "o.mp4");
    }).join();
    EXPECT_EQ(seenElsewhere, PathKind::File) << "another thread's anchor is none while this one's live";
    EXPECT_EQ(files.renameNoReplace(clips + "a.mp4", clips + "a.zav"), std::error_code{});
    EXPECT_EQ(folder.read("moved/a.zav"), "clip") << "this thread's anchor lives on";
}

// Two folders anchored at once each reach their own; a second anchor of one folder leaves
// the first in place, and takes over when it ends.
TEST(FolderAnchor, AnchorsOfSeveralFoldersLiveAtOnce)
{
    zav::testing::TempFolder folder;
    const std::string a = folder.makeFolder("a") + "/";
    const std::string b = folder.makeFolder("b") + "/";
    folder.write("a/x.mp4", "in a");
    folder.write("b/x.mp4", "in b");
    std::error_code error;
    const OpenFolder openedA(files, a, error);
    const OpenFolder openedB(files, b, error);
    ASSERT_FALSE(error) << error.message();
    const FolderAnchor anchorB(files, b, openedB);
    const FileHandle lockOfA = files.lockFolder(a, error);
    ASSERT_NE(lockOfA, InvalidHandle) << error.message();
    {
        auto first = std::make_unique<FolderAnchor>(files, a, openedA);
        const FolderAnchor second(files, a, lockOfA);
        first.reset();
        ASSERT_EQ(std::rename(a.c_str(), folder.path("first-a").c_str()), 0);
        folder.write("a/x.mp4", "stranger");
        EXPECT_EQ(files.renameNoReplace(a + "x.mp4", a + "x.zav"), std::error_code{});
    }
    EXPECT_EQ(files.renameNoReplace(b + "x.mp4", b + "x.zav"), std::error_code{});
    EXPECT_EQ(folder.read("first-a/x.zav"), "in a");
    EXPECT_EQ(folder.read("b/x.zav"), "in b");
    EXPECT_EQ(folder.read("a/x.mp4"), "stranger");
    files.unlockFolder(lockOfA);
    files.close(lockOfA);
}

// A subfolder is opened from its parent's handle: it is found there whatever became of
// the parent's path, and a link or a file in its place is refused.
TEST(OpenFolder, OpensASubfolderFromItsParentAndNeverThroughALink)
{
    zav::testing::TempFolder folder;
    folder.write("clips/sub/b.mp4", "deeper");
    folder.write("clips/file", "");
    folder.write("elsewhere/c.mp4", "outside");
    ASSERT_EQ(::symlink(folder.path("elsewhere").c_str(), folder.path("clips/link").c_str()), 0);
    std::error_code error;
    const OpenFolder clips(files, folder.path("clips"), error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(std::rename(folder.path("clips").c_str(), folder.path("moved").c_str()), 0);

    const OpenFolder sub(clips, "sub", error);
    EXPECT_FALSE(error) << error.message();
    std::vector<std::string> names;
    EXPECT_FALSE(
        sub.forEachEntry([&](std::string_view name, PathKind, const FileIdentity&) { names.emplace_back(name); }));
    EXPECT_EQ(names, std::vector<std::string>{"b.mp4"});

    const OpenFolder link(clips, "link", error);
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
    EXPECT_FALSE(link.isOpen());
    const OpenFolder file(clips, "file", error);
    EXPECT_EQ(error, std::errc::not_a_directory);
}

} // namespace
} // namespace zav::platform
