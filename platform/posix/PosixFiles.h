#pragma once
// The file services any POSIX system gives: looks, opens, reads and writes, renames and
// removals, listings, the user's folders and the folder anchor. A host's own
// FileServices.cpp derives from PosixFileServices and adds what its kernel alone has (an
// exclusive open, a rename that never replaces, folder locks, syncing a file system) and
// says which file systems list their entries' identities.
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

#include "platform/FileServices.h"

namespace zav::platform::posix {

// The error errno names now.
std::error_code lastError();

// Where a path is reached from: the anchored folder for a name directly in it, or else
// the current folder, as the path itself says.
struct Place {
    int Folder;
    const char* Name;
};
Place placeOf(const std::string& path);

// The handle of this thread's anchored folder when `folder` is that folder's path, else -1.
int anchoredFolder(const std::string& folder);

// openat(2) from the path's place, with O_CLOEXEC, retried while interrupted.
int openRetrying(const std::string& path, int flags, mode_t mode = 0);

FileStatus statusFrom(const struct stat& info);
// The status of a path the last look failed at: a plainly missing path is no error;
// anything else that stops a look (no permission, a link loop, a name too long) is one.
FileStatus failedStatus();

// Whether the entries a listing of the folder gives carry the inode numbers its files'
// status gives. Each host says, for the file systems it knows.
bool listingNamesInodes(int folder);

// How many UTF-16 units the UTF-8 name takes (a byte that starts no character counts one).
std::size_t utf16LengthOf(std::string_view name);

class PosixFileServices : public FileServices {
  public:
    FileStatus statusOf(const std::string& path, Links links) override;
    FileHandle open(const std::string& path, OpenMode mode, std::error_code& error) override;
    FileStatus statusOf(FileHandle file) override;
    std::size_t read(FileHandle file, void* buffer, std::size_t count, std::error_code& error) override;
    std::size_t write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error) override;
    std::error_code flush(FileHandle file) override;
    std::error_code close(FileHandle file) override;
    // With link(2), which refuses an existing target, or where the file system has no
    // hard links, onto a reservation of the new name.
    std::error_code renameNoReplace(const std::string& from, const std::string& to) override;
    std::error_code replace(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    std::error_code createDirectories(const std::string& path) override;
    SpaceLeft spaceLeftIn(const std::string& folder) override;
    std::error_code checkCreatable(const std::string& folder, std::string_view name) override;
    std::error_code checkWritable(const std::string& path) override;
    std::error_code forEachName(const std::string& folder, const EachName& each) override;
    std::string userConfigDirectory() override;
    std::string userStateDirectory() override;
    std::error_code syncFolder(const std::string& folder) override;

  protected:
    // Whether the folder's file system counts a name's length in UTF-16 units, as the file
    // systems of Windows and of memory cards do, rather than in bytes.
    virtual bool countsUtf16Units(const std::string& folder);
};

} // namespace zav::platform::posix
