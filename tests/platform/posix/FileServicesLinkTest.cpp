// Links and the system's reasons for a failed look, as POSIX hosts give them.
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileServices.h"
#include "support/TempFolder.h"

namespace zav::platform {
namespace {

FileServices& files = hostFileServices();

// Tries each write mode on a link to a real file and on one that leads nowhere. Opening must fail
// for both, and what lies behind the links must stay as it was.
TEST(FileServices, WritingNeverFollowsALink)
{
    zav::testing::TempFolder folder;
    const std::string target = folder.write("target", "precious");
    ASSERT_EQ(::symlink(target.c_str(), folder.path("link").c_str()), 0);
    // Following this link while creating would make the file "nowhere", which is checked for
    // below.
    ASSERT_EQ(::symlink(folder.path("nowhere").c_str(), folder.path("dangling").c_str()), 0);
    std::error_code error;
    for (const OpenMode mode : {OpenMode::ExistingForWrite, OpenMode::CreateNew, OpenMode::Rewrite}) {
        EXPECT_FALSE(OpenFile(files, folder.path("link"), mode, error).isOpen());
        EXPECT_FALSE(OpenFile(files, folder.path("dangling"), mode, error).isOpen());
    }
    // Had Rewrite followed the link, the contents would be gone even though nothing was written.
    EXPECT_EQ(folder.read("target"), "precious");
    EXPECT_FALSE(folder.exists("nowhere"));
    // DontFollow describes the link itself and Follow what it leads to, so a dangling link is a
    // Link to one and Missing to the other.
    EXPECT_EQ(files.statusOf(folder.path("link"), Links::DontFollow).Kind, PathKind::Link);
    EXPECT_EQ(files.statusOf(folder.path("link"), Links::Follow).Kind, PathKind::File);
    EXPECT_EQ(files.statusOf(folder.path("dangling"), Links::Follow).Kind, PathKind::Missing);
}

TEST(FileServices, StatusCountsLinksAndNamesWhyALookFailed)
{
    zav::testing::TempFolder folder;
    const std::string file = folder.write("a", "x");
    EXPECT_EQ(files.statusOf(file, Links::DontFollow).LinkCount, 1u);
    // A hard link is a second name for the same file, not a Link: the count goes from 1 to 2 and
    // both names give the same Identity.
    ASSERT_EQ(::link(file.c_str(), folder.path("b").c_str()), 0);
    EXPECT_EQ(files.statusOf(file, Links::DontFollow).LinkCount, 2u);
    EXPECT_EQ(files.statusOf(file, Links::DontFollow).Identity,
              files.statusOf(folder.path("b"), Links::Follow).Identity);

    EXPECT_FALSE(files.statusOf(folder.path("none"), Links::Follow).Error) << "plainly missing is no error";
    // A name of 300 bytes is over the usual limit of 255, so the look itself fails, which is told
    // apart from a file that is merely missing.
    EXPECT_EQ(files.statusOf(folder.path(std::string(300, 'n')), Links::Follow).Error, std::errc::filename_too_long);
    // The link names itself, so following it never reaches a file and the system gives up.
    ASSERT_EQ(::symlink("loop", folder.path("loop").c_str()), 0);
    EXPECT_EQ(files.statusOf(folder.path("loop"), Links::Follow).Error, std::errc::too_many_symbolic_link_levels);
}

TEST(FileServices, ListingSaysWhatEachNameIsWithoutFollowingLinks)
{
    zav::testing::TempFolder folder;
    folder.write("clip.mp4", "x");
    folder.makeFolder("sub.zav");
    // A relative target is resolved from the folder that holds the link, so the bare name is
    // enough.
    ASSERT_EQ(::symlink("clip.mp4", folder.path("link.zav").c_str()), 0);
    ASSERT_EQ(::symlink("sub.zav", folder.path("folder-link").c_str()), 0);
    // A pipe with a clip's ending must be told apart from a file, hence Other.
    ASSERT_EQ(::mkfifo(folder.path("pipe.zav").c_str(), 0600), 0);
    std::map<std::string, PathKind> listed;
    EXPECT_FALSE(files.forEachName(folder.root(), [&](std::string_view name, PathKind kind) {
        // emplace refuses a name already in the map. Without this check a name reported twice
        // would go unnoticed, as the map would still equal the expected one.
        EXPECT_TRUE(listed.emplace(name, kind).second) << name << " listed twice";
    }));
    // Kept in a map because the order in which a folder gives its names is not fixed.
    const std::map<std::string, PathKind> expected{{"clip.mp4", PathKind::File},
                                                   {"sub.zav", PathKind::Directory},
                                                   {"link.zav", PathKind::Link},
                                                   {"folder-link", PathKind::Link},
                                                   {"pipe.zav", PathKind::Other}};
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace zav::platform
