// What Windows gives that POSIX hosts do not: sharing modes, names blind to case, and
// names in any script whatever the ANSI code page.
#include <gtest/gtest.h>

#include "platform/FileServices.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"
#include "support/HeldOpen.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <vector>

namespace zav::platform {
namespace {

// Runs the host's file services against real files, each test in a temporary folder of its own,
// and compares what comes back with what was put there. The tests share only this one reference,
// so none depends on another's files or on the order they run in. Errors arrive either inside a
// returned status or through an error_code argument, and both kinds are compared with portable
// std::errc values. Block scopes matter throughout: a handle must be closed before the steps that
// need the file free.
FileServices& files = hostFileServices();

TEST(WindowsFileServices, TheSizeProbeFailsWhileAnotherProgramHoldsTheClip)
{
    zav::testing::TempFolder folder;
    const std::string clip = folder.write("busy.mp4", "12345");
    {
        // The holder lives only to the end of this block, so the second probe below meets the same
        // clip with nobody holding it.
        const zav::testing::HeldOpen holder(clip);
        EXPECT_EQ(files.exclusiveSizeOf(clip).Error, std::errc::device_or_resource_busy);
    }
    const ExclusiveSize probe = files.exclusiveSizeOf(clip);
    EXPECT_FALSE(probe.Error);
    EXPECT_EQ(probe.Status.Size, 5u);
}

TEST(WindowsFileServices, AHeaderReadSharesWithWritersButNotWithTheProbe)
{
    zav::testing::TempFolder folder;
    const std::string header = folder.write("a.zav_hdr", "0123456789");
    std::error_code error;
    OpenFile reader(files, header, OpenMode::SharedRead, error);
    ASSERT_TRUE(reader.isOpen()) << error.message();
    OpenFile writer(files, header, OpenMode::ExistingForWrite, error);
    EXPECT_TRUE(writer.isOpen()) << error.message();
    // The reader and the writer are both still open here, so a probe that wants the file to itself
    // has to fail.
    EXPECT_EQ(files.exclusiveSizeOf(header).Error, std::errc::device_or_resource_busy);
}

TEST(WindowsFileServices, NamesAreBlindToCaseAndKeepEveryScript)
{
    zav::testing::TempFolder folder;
    // Hangul, Chinese outside code page 949's hanja, and a character beyond the BMP.
    const std::string name = "\xED\x81\xB4\xEB\xA6\xBD \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x8E\xAC.ZAV";
    const std::string clip = folder.write(name, "abc");
    // The file was written with .ZAV and is asked for with .zav, so only a lookup blind to case
    // finds it.
    const FileStatus status = files.statusOf(folder.path("\xED\x81\xB4\xEB\xA6\xBD \xE4\xB8\xAD\xE6\x96\x87 "
                                                         "\xF0\x9F\x8E\xAC.zav"),
                                             Links::DontFollow);
    EXPECT_EQ(status.Kind, PathKind::File);
    EXPECT_EQ(status.Size, 3u);
    // Equal identities show that the two spellings lead to one file, not to two of the same size.
    EXPECT_EQ(status.Identity, files.statusOf(clip, Links::Follow).Identity);

    std::vector<std::string> names;
    EXPECT_FALSE(files.forEachName(folder.root(), [&](std::string_view n, PathKind) { names.emplace_back(n); }));
    // Listing gives the spelling the file was made with, in UTF-8, not the one last used to look
    // it up.
    EXPECT_EQ(names, std::vector<std::string>{name});

    const std::string other = folder.write("x.mp4", "new");
    folder.write("x.zav", "old");
    EXPECT_EQ(files.renameNoReplace(other, folder.path("X.ZAV")), std::errc::file_exists)
        << "a name that differs only in case is the same file";
    EXPECT_EQ(folder.read("x.zav"), "old");
}

TEST(WindowsFileServices, CountsHardLinks)
{
    zav::testing::TempFolder folder;
    const std::string file = folder.write("a.zav_hdr", "x");
    EXPECT_EQ(files.statusOf(file, Links::DontFollow).LinkCount, 1u);
    ASSERT_TRUE(::CreateHardLinkW(wideFromUtf8(folder.path("b.zav_hdr")).c_str(), wideFromUtf8(file).c_str(), nullptr));
    EXPECT_EQ(files.statusOf(file, Links::DontFollow).LinkCount, 2u);
    std::error_code error;
    // The link is made before this open, so the status held by the open file must already count
    // both names.
    OpenFile opened(files, file, OpenMode::ExistingForWrite, error);
    ASSERT_TRUE(opened.isOpen()) << error.message();
    EXPECT_EQ(opened.status().LinkCount, 2u) << "the count a writer checks before it writes";
}

TEST(WindowsFileServices, WorksInAFolderDeeperThan260Characters)
{
    zav::testing::TempFolder folder;
    std::string deep = folder.root();
    // Each level adds 41 characters, a backslash and 40 letters, so a root of 60 ends at 306 after
    // six levels. No single name gets near the 255 that a file system allows, so only the whole
    // path is long.
    for (int level = 0; deep.size() < 300; ++level)
        deep += "\\" + std::string(40, static_cast<char>('a' + level));
    ASSERT_FALSE(files.createDirectories(deep, platform::FolderAccess::Shared));
    EXPECT_EQ(files.statusOf(deep, Links::Follow).Kind, PathKind::Directory);

    const std::string clip = deep + "\\\xEC\x98\x81\xED\x99\x94.mp4";
    std::error_code error;
    {
        // The new file is closed at the end of this block, before its size is read and it is
        // renamed.
        OpenFile created(files, clip, OpenMode::CreateNew, error);
        ASSERT_TRUE(created.isOpen()) << error.message();
        EXPECT_EQ(created.write("clip", 4, error), 4u) << error.message();
    }
    EXPECT_EQ(files.statusOf(clip, Links::DontFollow).Size, 4u);
    std::vector<std::string> names;
    EXPECT_FALSE(files.forEachName(deep, [&](std::string_view n, PathKind) { names.emplace_back(n); }));
    EXPECT_EQ(names, std::vector<std::string>{"\xEC\x98\x81\xED\x99\x94.mp4"});
    // This target climbs out of the last folder and back into it, so it names clip.zav in the same
    // folder. Windows does not resolve .. in an extended path, so it has to be resolved before the
    // call.
    const std::string renamed = deep + "\\..\\" + deep.substr(deep.rfind('\\') + 1) + "\\clip.zav";
    EXPECT_FALSE(files.renameNoReplace(clip, renamed));
    EXPECT_EQ(files.exclusiveSizeOf(deep + "\\clip.zav").Status.Size, 4u);
    EXPECT_FALSE(files.remove(deep + "\\clip.zav"));
    EXPECT_EQ(files.statusOf(deep + "\\clip.zav", Links::Follow).Kind, PathKind::Missing);
}

} // namespace
} // namespace zav::platform
