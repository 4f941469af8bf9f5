#include <gtest/gtest.h>

#include "platform/FileServices.h"
#include "support/TempFolder.h"

namespace zav::platform {
namespace {

TEST(FileServices, RenameNeverReplacesAFile)
{
    zav::testing::TempFolder folder;
    const std::string from = folder.write("x.mp4", "new clip");
    const std::string to = folder.write("x.zav", "old clip");
    EXPECT_EQ(renameNoReplace(from, to), std::errc::file_exists);
    EXPECT_EQ(folder.read("x.zav"), "old clip");
    EXPECT_EQ(folder.read("x.mp4"), "new clip");

    EXPECT_FALSE(renameNoReplace(from, folder.path("y.zav")));
    EXPECT_EQ(folder.read("y.zav"), "new clip");
    EXPECT_FALSE(folder.exists("x.mp4"));
    EXPECT_EQ(renameNoReplace(folder.path("gone.mp4"), folder.path("gone.zav")), std::errc::no_such_file_or_directory);
}

TEST(FileServices, OpensForWritingWithoutShortening)
{
    zav::testing::TempFolder folder;
    const std::string path = folder.write("h", "0123456789");
    std::error_code error;
    OpenFile file = OpenFile::openExistingForSharedWrite(path, error);
    ASSERT_TRUE(file.isOpen()) << error.message();
    EXPECT_EQ(file.write("ab", 2, error), 2u);
    EXPECT_FALSE(file.close());
    EXPECT_EQ(folder.read("h"), "ab23456789");

    EXPECT_FALSE(OpenFile::createNew(path, error).isOpen());
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_FALSE(OpenFile::openExistingForSharedWrite(folder.path("none"), error).isOpen());
}

TEST(FileServices, ReplacesAtomicallyAndLeavesNoTemporaryFile)
{
    zav::testing::TempFolder folder;
    const std::string path = folder.write("store", "old");
    EXPECT_FALSE(replaceFileAtomically(path, "new contents"));
    EXPECT_EQ(folder.read("store"), "new contents");
    EXPECT_EQ(folder.list(), std::vector<std::string>{"store"});

    std::error_code error;
    EXPECT_EQ(readWholeFile(path, error), "new contents");
    EXPECT_FALSE(readWholeFile(folder.path("none"), error).has_value());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(replaceFileAtomically(folder.path("no/such/folder/store"), "x"));
}

} // namespace
} // namespace zav::platform
