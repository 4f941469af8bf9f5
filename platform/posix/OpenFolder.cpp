// A folder held open while a walk lists it and works in it; a subfolder is opened from
// its parent's descriptor by its name, never through a link.
#include "platform/FileServices.h"
#include "platform/posix/FolderListing.h"
#include "platform/posix/LastError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zav::platform {

OpenFolder::OpenFolder(const std::string& path, std::error_code& error) : path_(path)
{
    const int fd = ::open(folderPathOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    error = fd < 0 ? lastError() : std::error_code{};
    handle_ = fd;
}

OpenFolder::OpenFolder(const OpenFolder& parent, std::string_view name, std::error_code& error)
{
    const std::string child(name);
    const int base = static_cast<int>(parent.handle_);
    // O_NOFOLLOW: a link put in the folder's place is not entered. Linux, for one, says only
    // that it is no folder; the reason is told apart for the report.
    const int fd = ::openat(base, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    error = fd < 0 ? lastError() : std::error_code{};
    struct stat info {};
    if (fd < 0 && errno == ENOTDIR && ::fstatat(base, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    handle_ = fd;
}

OpenFolder::~OpenFolder()
{
    if (handle_ != InvalidHandle)
        ::close(static_cast<int>(handle_));
}

std::error_code OpenFolder::forEachEntry(const EachEntry& each) const
{
    return listFolder(static_cast<int>(handle_), ".", each, true);
}

} // namespace zav::platform
