#pragma once
// File services on Windows, through the W functions so that any name opens whatever the
// ANSI code page, and each path in the form that opens at any length (win32Path).
// Sharing modes do here what Linux needs leases for: the size probe grants no sharing,
// so a clip another program holds open cannot be measured. Names compare without
// regard to case because NTFS does so itself.
//
// The members are defined by job: looks, opens, reads and writes, replacing and removing,
// folders made and synced in Win32FileServices.cpp, which also names hostFileServices();
// renames that never replace in RenameNoReplace.cpp, listings in FolderListing.cpp, the
// folder lock in FolderLock.cpp, the user's folders in UserFolders.cpp, what a folder's
// file system tells (the room left, the longest name, lasting file ids) in
// FileSystemTypes.cpp, folders held open in OpenFolder.cpp and FolderAnchor.cpp, and a
// path made whole in WholePath.cpp.
#include "platform/FileServices.h"

namespace zav::platform {

class Win32FileServices final : public FileServices {
  public:
    FileStatus statusOf(const std::string& path, Links links) override;
    ExclusiveSize exclusiveSizeOf(const std::string& path) override;

    FileHandle open(const std::string& path, OpenMode mode, std::error_code& error) override;
    FileStatus statusOf(FileHandle file) override;
    std::error_code seek(FileHandle file, std::uint64_t offset) override;
    std::size_t read(FileHandle file, void* buffer, std::size_t count, std::error_code& error) override;
    std::size_t write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error) override;
    std::error_code flush(FileHandle file) override;
    std::error_code close(FileHandle file) override;

    std::error_code renameNoReplace(const std::string& from, const std::string& to) override;
    std::error_code replace(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    std::error_code createDirectories(const std::string& path, FolderAccess access) override;

    FileHandle lockFolder(const std::string& folder, const FolderWait& wait, std::error_code& error) override;
    // Windows cannot tell a holder that others wait: the folder goes back when the run settles.
    bool othersWaitFor(FileHandle lock) override;
    void unlockFolder(FileHandle lock) override;

    std::error_code syncFileSystem(FileHandle folder) override;
    bool syncsWholeFileSystem(FileHandle folder) override;

    SpaceLeft spaceLeftIn(const std::string& folder) override;
    std::error_code checkCreatable(const std::string& folder, std::string_view name) override;
    std::error_code checkWritable(const std::string& path) override;
    std::error_code forEachName(const std::string& folder, const EachName& each) override;

    std::string userConfigDirectory() override;
    std::string userStateDirectory() override;

    bool identitiesEndure(const std::string& folder) override;
    std::error_code syncFolder(const std::string& folder) override;

    std::string wholePathOf(const std::string& path) override;

    FileHandle openFolder(const std::string& path, std::error_code& error) override;
    FileHandle openFolderIn(FileHandle parent, const std::string& path, std::string_view name,
                            std::error_code& error) override;
    void closeFolder(FileHandle folder) override;
    std::error_code forEachEntry(FileHandle folder, const std::string& path, const EachEntry& each) override;

    // Windows opens each path whole, and a held folder cannot be moved: no anchor is had.
    FileHandle anchor(const std::string& folder, FileHandle opened, bool copy) override;
    void dropAnchor(FileHandle anchored, bool close) override;
};

} // namespace zav::platform
