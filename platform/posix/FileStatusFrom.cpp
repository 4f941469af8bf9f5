// What stat says of a file, in the file services' own terms.
#include "platform/posix/FileStatusFrom.h"

#include "platform/posix/LastError.h"

namespace zav::platform {

// Turns a stat result, or the errno of a failed one, into a FileStatus; Link comes out only of a
// look that did not follow links.
PathKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return PathKind::File;
    if (S_ISDIR(mode))
        return PathKind::Directory;
    return S_ISLNK(mode) ? PathKind::Link : PathKind::Other;
}

FileStatus statusFrom(const struct stat& info)
{
    FileStatus status;
    status.Kind = kindOfMode(info.st_mode);
    status.Size = static_cast<std::uint64_t>(info.st_size);
    status.LinkCount = static_cast<std::uint64_t>(info.st_nlink);
    status.Identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    // Nanoseconds, widened before multiplying: 2 s and 5 ns give 2000000005.
    status.ModifiedTime = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return status;
}

FileStatus failedStatus()
{
    FileStatus status;
    // errno must still be the failed look's, so no other call may come between.
    if (errno != ENOENT && errno != ENOTDIR)
        status.Error = lastError();
    return status;
}

} // namespace zav::platform
