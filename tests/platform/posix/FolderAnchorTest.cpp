// A run over one folder reaches its files from the folder opened once: the answers are
// those the paths give, paths elsewhere are untouched, and the folder worked in stays
// the one the run began with.
#include <gtest/gtest.h>

#include <cstdio>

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

    const FolderAnchor anchor(clips);
    EXPECT_EQ(files.exclusiveSizeOf(clips + "a.mp4").Status.Size, 4u);
    EXPECT_EQ(files.renameNoReplace(clips + "a.mp4", clips + "a.zav"), std::error_code{});
    EXPECT_EQ(files.renameNoReplace(clips + "sub/b.mp4", clips + "a.zav"), std::errc::file_exists);
    EXPECT_EQ(files.renameNoReplace(clips + "sub/b.mp4", clips + "sub/b.zav"), std::error_code{})
        << "a name in a subfolder is reached by its path";
    EXPECT_EQ(files.renameNoReplace(folder.path("other.mp4"), folder.path("other.zav")), std::error_code{});
    std::error_code error;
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
        const FolderAnchor anchor(clips);
        // Another program moves the folder away and puts a new one in its place.
        ASSERT_EQ(std::rename(clips.c_str(), folder.path("moved").c_str()), 0);
        folder.makeFolder("clips");
        folder.write("clips/a.mp4", "stranger");
        EXPECT_EQ(files.renameNoReplace(clips + "a.mp4", clips + "a.zav"), std::error_code{});
        EXPECT_EQ(folder.read("moved/a.zav"), "clip");
        EXPECT_EQ(folder.read("clips/a.mp4"), "stranger");
    }
    EXPECT_EQ(files.renameNoReplace(clips + "a.mp4", clips + "a.zav"), std::error_code{})
        << "without an anchor the path is walked again";
    EXPECT_EQ(folder.read("clips/a.zav"), "stranger");
}

} // namespace
} // namespace zav::platform
