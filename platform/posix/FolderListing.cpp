// A folder's names as a listing gives them, and what stands at each.
#include "platform/posix/FolderListing.h"

#include "platform/posix/FileStatusFrom.h"
#include "platform/posix/LastError.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace zav::platform {
namespace {

// Most file systems say in the listing what each entry is (d_type is no POSIX field, but
// Linux and the BSDs fill it); the others are asked.
PathKind kindOfEntry(DIR& listing, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return PathKind::File;
    case DT_DIR:
        return PathKind::Directory;
    case DT_LNK:
        return PathKind::Link;
    case DT_UNKNOWN:
        break;
    default:
        return PathKind::Other;
    }
    const int saved = errno;
    struct stat info {};
    const bool seen = ::fstatat(::dirfd(&listing), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
    errno = saved;
    // Gone since it was listed: nothing to take, as for anything that is no file.
    return seen ? kindOfMode(info.st_mode) : PathKind::Other;
}

} // namespace

std::error_code listFolder(int base, const char* name, const FileServices::EachEntry& each, bool withIdentities)
{
    const int fd = ::openat(base, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!listing) {
        const std::error_code error = lastError();
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    struct stat folder {};
    const bool identities = withIdentities && listingNamesInodes(fd) && ::fstat(fd, &folder) == 0;
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            each(name, kindOfEntry(*listing, *entry),
                 identities ? FileIdentity{folder.st_dev, entry->d_ino} : FileIdentity{});
        errno = 0;
    }
    const std::error_code error = errno != 0 ? lastError() : std::error_code{};
    ::closedir(listing);
    return error;
}

std::error_code listFolder(int base, const char* name, const FileServices::EachName& each)
{
    return listFolder(
        base, name, [&each](std::string_view entry, PathKind kind, const FileIdentity&) { each(entry, kind); }, false);
}

} // namespace zav::platform
