#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "platform/FileServices.h"
#include "platform/WholeFile.h"
#include "support/TempFolder.h"

namespace zav::platform {
namespace {

FileServices& files = hostFileServices();

TEST(FileServices, RenameNeverReplacesAFile)
{
    zav::testing::TempFolder folder;
    const std::string from = folder.write("x.mp4", "new clip");
    const std::string to = folder.write("x.zav", "old clip");
    // The refused rename must leave both files as they were, since the next rename starts from the
    // same source.
    EXPECT_EQ(files.renameNoReplace(from, to), std::errc::file_exists);
    EXPECT_EQ(folder.read("x.zav"), "old clip");
    EXPECT_EQ(folder.read("x.mp4"), "new clip");

    EXPECT_FALSE(files.renameNoReplace(from, folder.path("y.zav")));
    EXPECT_EQ(folder.read("y.zav"), "new clip");
    EXPECT_FALSE(folder.exists("x.mp4"));
    EXPECT_EQ(files.renameNoReplace(folder.path("gone.mp4"), folder.path("gone.zav")),
              std::errc::no_such_file_or_directory);
}

TEST(FileServices, OpensForWritingWithoutShortening)
{
    zav::testing::TempFolder folder;
    const std::string path = folder.write("h", "0123456789");
    std::error_code error;
    OpenFile file(files, path, OpenMode::ExistingForWrite, error);
    ASSERT_TRUE(file.isOpen()) << error.message();
    // Two bytes go over the first two of ten, and the other eight must survive.
    EXPECT_EQ(file.write("ab", 2, error), 2u);
    // Closed before the file is read back, and a failure to close would be reported here.
    EXPECT_FALSE(file.close());
    EXPECT_EQ(folder.read("h"), "ab23456789");

    EXPECT_FALSE(OpenFile(files, path, OpenMode::CreateNew, error).isOpen());
    EXPECT_EQ(error, std::errc::file_exists);
    // This mode does not create a file that is missing.
    EXPECT_FALSE(OpenFile(files, folder.path("none"), OpenMode::ExistingForWrite, error).isOpen());
}

// A link planted where a file is to be written must never lead the write elsewhere.
TEST(FileServices, ForeseesWhatACreateWouldMeet)
{
    zav::testing::TempFolder folder;
    EXPECT_FALSE(files.checkCreatable(folder.root(), "x.zav_hdr"));
    // 256 bytes is one more than the 255 that common file systems allow in a name.
    EXPECT_EQ(files.checkCreatable(folder.root(), std::string(256, 'n')), std::errc::filename_too_long);
    EXPECT_EQ(files.checkCreatable(folder.path("none"), "x"), std::errc::no_such_file_or_directory);
}

TEST(FileServices, ReplacesAtomicallyAndLeavesNoTemporaryFile)
{
    zav::testing::TempFolder folder;
    const std::string path = folder.write("store", "old");
    // A leftover under the temporary name must neither stop the replacement nor outlive it; the
    // listing below shows store alone.
    folder.write("store.new", "left by a write that was killed");
    EXPECT_FALSE(replaceFileAtomically(files, path, "new contents"));
    EXPECT_EQ(folder.read("store"), "new contents");
    EXPECT_EQ(folder.list(), std::vector<std::string>{"store"});

    std::error_code error;
    EXPECT_EQ(readWholeFile(files, path, error), "new contents");
    // A missing file gives no value, not an empty text, and the reason is in error.
    EXPECT_FALSE(readWholeFile(files, folder.path("none"), error).has_value());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // Here an error is expected: the missing parent folders are not made on the way.
    EXPECT_TRUE(replaceFileAtomically(files, folder.path("no/such/folder/store"), "x"));
}

// The core names the folder of a bare file name "" and leaves it to the services to take
// that as the current folder, every call that takes a folder alike; a path "" stays nothing.
TEST(FileServices, TakeAFolderGivenAsEmptyForTheCurrentOne)
{
    zav::testing::TempFolder folder;
    folder.write("a.zav", "clip");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.root());
    struct Back {
        std::filesystem::path Folder;
        ~Back() { std::filesystem::current_path(Folder); }
    } back{before};

    std::vector<std::string> names;
    EXPECT_FALSE(files.forEachName("", [&names](std::string_view name, PathKind) { names.emplace_back(name); }));
    EXPECT_EQ(names, std::vector<std::string>{"a.zav"});
    const FileStatus here = files.folderStatus("");
    EXPECT_EQ(here.Kind, PathKind::Directory);
    EXPECT_EQ(here.Identity, files.folderStatus(folder.root()).Identity);
    EXPECT_EQ(files.statusOf("", Links::Follow).Kind, PathKind::Missing);
    EXPECT_FALSE(files.checkCreatable("", "b.zav_hdr"));
    EXPECT_FALSE(files.spaceLeftIn("").Error);
    EXPECT_EQ(files.identitiesEndure(""), files.identitiesEndure(folder.root()));
    EXPECT_FALSE(files.syncFolder(""));
    std::error_code error;
    const FileHandle lock = files.lockFolder("", error);
    ASSERT_NE(lock, InvalidHandle) << error.message();
    files.unlockFolder(lock);
    EXPECT_FALSE(files.close(lock));
    EXPECT_TRUE(OpenFolder(files, "", error).isOpen()) << error.message();
}

// A folder another run holds is taken at once or not at all when asked so: the asker is
// neither kept waiting nor marked as waiting, and takes it once it is free.
TEST(FileServices, AFolderTakenAtOnceIsNeverWaitedFor)
{
    zav::testing::TempFolder folder;
    std::error_code error;
    const FileHandle held = files.lockFolder(folder.root(), error);
    ASSERT_NE(held, InvalidHandle) << error.message();
    // Another thread, as a folder's lock on Windows is its holder thread's to take again.
    const auto tryAtOnce = [&folder] {
        bool told = false;
        FolderWait wait;
        wait.Waiting = [&told](const std::string&) { told = true; };
        // Were it waited for, the wait would be given up soon, not kept for ever.
        std::size_t asked = 0;
        wait.GoOn = [&asked] { return ++asked < 3; };
        wait.AtOnce = true;
        std::error_code error;
        const FileHandle lock = files.lockFolder(folder.root(), wait, error);
        if (lock != InvalidHandle) {
            files.unlockFolder(lock);
            files.close(lock);
        }
        return std::make_pair(error, told);
    };
    const auto [busy, toldBusy] = std::async(std::launch::async, tryAtOnce).get();
    EXPECT_EQ(busy, std::errc::resource_unavailable_try_again);
    EXPECT_FALSE(toldBusy);
    EXPECT_FALSE(files.othersWaitFor(held));
    files.unlockFolder(held);
    files.close(held);
    const auto [free, toldFree] = std::async(std::launch::async, tryAtOnce).get();
    EXPECT_EQ(free, std::error_code{});
    EXPECT_FALSE(toldFree);
}

} // namespace
} // namespace zav::platform
