// Folders held open while a walk lists them and works in them; a subfolder is opened
// from its parent's descriptor by its name, never through a link.
#include "platform/posix/FolderListing.h"
#include "platform/posix/LastError.h"
#include "platform/posix/PosixFileServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zav::platform {

FileHandle PosixFileServices::openFolder(const std::string& path, std::error_code& error)
{
    const int fd = ::open(folderPathOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    error = fd < 0 ? lastError() : std::error_code{};
    return fd;
}

FileHandle PosixFileServices::openFolderIn(FileHandle parent, const std::string&, std::string_view name,
                                           std::error_code& error)
{
    const std::string child(name);
    const int base = static_cast<int>(parent);
    // O_NOFOLLOW: a link put in the folder's place is not entered. Linux, for one, says only
    // that it is no folder; the reason is told apart for the report.
    const int fd = ::openat(base, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    error = fd < 0 ? lastError() : std::error_code{};
    struct stat info {};
    if (fd < 0 && errno == ENOTDIR && ::fstatat(base, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return fd;
}

void PosixFileServices::closeFolder(FileHandle folder)
{
    ::close(static_cast<int>(folder));
}

std::error_code PosixFileServices::forEachEntry(FileHandle folder, const std::string&, const EachEntry& each)
{
    return listFolder(static_cast<int>(folder), ".", each, true);
}

} // namespace zav::platform
