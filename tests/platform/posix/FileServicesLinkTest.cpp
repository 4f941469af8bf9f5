// Links and the system's reasons for a failed look, as POSIX hosts give them.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/FileServices.h"
#include "support/TempFolder.h"

namespace zav::platform {
namespace {

FileServices& files = hostFileServices();

TEST(FileServices, WritingNeverFollowsALink)
{
    zav::testing::TempFolder folder;
    const std::string target = folder.write("target", "precious");
    ASSERT_EQ(::symlink(target.c_str(), folder.path("link").c_str()), 0);
    ASSERT_EQ(::symlink(folder.path("nowhere").c_str(), folder.path("dangling").c_str()), 0);
    std::error_code error;
    for (const OpenMode mode : {OpenMode::ExistingForWrite, OpenMode::CreateNew, OpenMode::Rewrite}) {
        EXPECT_FALSE(OpenFile(files, folder.path("link"), mode, error).isOpen());
        EXPECT_FALSE(OpenFile(files, folder.path("dangling"), mode, error).isOpen());
    }
    EXPECT_EQ(folder.read("target"), "precious");
    EXPECT_FALSE(folder.exists("nowhere"));
    EXPECT_EQ(files.statusOf(folder.path("link"), Links::DontFollow).Kind, PathKind::Link);
    EXPECT_EQ(files.statusOf(folder.path("link"), Links::Follow).Kind, PathKind::File);
    EXPECT_EQ(files.statusOf(folder.path("dangling"), Links::Follow).Kind, PathKind::Missing);
}

TEST(FileServices, StatusCountsLinksAndNamesWhyALookFailed)
{
    zav::testing::TempFolder folder;
    const std::string file = folder.write("a", "x");
    EXPECT_EQ(files.statusOf(file, Links::DontFollow).LinkCount, 1u);
    ASSERT_EQ(::link(file.c_str(), folder.path("b").c_str()), 0);
    EXPECT_EQ(files.statusOf(file, Links::DontFollow).LinkCount, 2u);
    EXPECT_EQ(files.statusOf(file, Links::DontFollow).Identity,
              files.statusOf(folder.path("b"), Links::Follow).Identity);

    EXPECT_FALSE(files.statusOf(folder.path("none"), Links::Follow).Error) << "plainly missing is no error";
    EXPECT_EQ(files.statusOf(folder.path(std::string(300, 'n')), Links::Follow).Error, std::errc::filename_too_long);
    ASSERT_EQ(::symlink("loop", folder.path("loop").c_str()), 0);
    EXPECT_EQ(files.statusOf(folder.path("loop"), Links::Follow).Error, std::errc::too_many_symbolic_link_levels);
}

} // namespace
} // namespace zav::platform
