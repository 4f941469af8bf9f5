// A folder the walk holds open on Windows: it stays where it is while held, and a link
// or junction in a subfolder's place is refused as a folder.
#include <gtest/gtest.h>

#include "platform/FileServices.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"
#include "support/TempFolder.h"

namespace zav::platform {
namespace {

// Both tests open a parent folder by its path and then reach its children by name through that
// open parent. One checks how long a hold on a subfolder lasts, the other which entries are turned
// down and with what error. Moves are asked of Windows directly, so the answer shows what any
// other program would meet.
bool moveFolder(const std::string& from, const std::string& to)
{
    // With no flags the move fails if the target name exists, rather than replacing it.
    return ::MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), 0) != 0;
}

TEST(WindowsOpenFolder, AHeldFolderCannotBeMovedAway)
{
    zav::testing::TempFolder folder;
    folder.write("clips/sub/a.mp4", "a");
    std::error_code error;
    const OpenFolder clips(hostFileServices(), folder.path("clips"), error);
    ASSERT_FALSE(error) << error.message();
    {
        const OpenFolder sub(clips, "sub", error);
        ASSERT_FALSE(error) << error.message();
        EXPECT_FALSE(moveFolder(folder.path("clips/sub"), folder.path("clips/moved")));
        std::vector<std::string> names;
        EXPECT_FALSE(
            sub.forEachEntry([&](std::string_view name, PathKind, const FileIdentity&) { names.emplace_back(name); }));
        EXPECT_EQ(names, std::vector<std::string>{"a.mp4"});
    }
    // The parent is still open here, so it was the subfolder's own handle that blocked the earlier
    // move.
    EXPECT_TRUE(moveFolder(folder.path("clips/sub"), folder.path("clips/moved"))) << "free once let go";
}

TEST(WindowsOpenFolder, ALinkOrAFileInASubfoldersPlaceIsRefused)
{
    zav::testing::TempFolder folder;
    folder.write("clips/file", "");
    folder.makeFolder("elsewhere");
    std::error_code error;
    const OpenFolder clips(hostFileServices(), folder.path("clips"), error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_FALSE(OpenFolder(clips, "file", error).isOpen());
    EXPECT_EQ(error, std::errc::not_a_directory);
    // Wine may say a link was made and make none.
    const std::wstring link = wideFromUtf8(folder.path("clips/link"));
    ::CreateSymbolicLinkW(link.c_str(), wideFromUtf8(folder.path("elsewhere")).c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
    const DWORD attributes = ::GetFileAttributesW(link.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so a missing link would pass the reparse point
    // test if it were not ruled out first.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "no links to folders can be made here";
    EXPECT_FALSE(OpenFolder(clips, "link", error).isOpen());
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
}

} // namespace
} // namespace zav::platform
