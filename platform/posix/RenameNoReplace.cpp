// A rename that never replaces, with what any POSIX system has: rename(2) would silently
// replace a clip already at the new name, so the new name is taken by a hard link, which
// refuses an existing target, or else by an empty file made exclusively.
#include "platform/posix/PosixFileServices.h"

#include "platform/posix/FolderPlace.h"
#include "platform/posix/LastError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zav::platform {
namespace {

// A file system without hard links (FAT and exFAT through FUSE): the new name is first
// taken by an empty file made exclusively, then the rename goes onto that reservation,
// once it is seen to be still the empty file made for it. The reservation is looked at
// while it is held open, so that its numbers are nobody else's, and closed before the
// rename: a FUSE daemon moves a file still open out of the way of a rename onto it (a
// hidden name, removed at its close), which would cost the card two more changes a clip.
std::error_code renameOntoReservation(const Place& source, const Place& target)
{
    const int reservation = ::openat(target.Folder, target.Name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (reservation < 0)
        return lastError();
    struct stat made {};
    struct stat named {};
    std::error_code error;
    if (::fstat(reservation, &made) != 0 || ::fstatat(target.Folder, target.Name, &named, AT_SYMLINK_NOFOLLOW) != 0)
        error = lastError();
    else if (named.st_dev != made.st_dev || named.st_ino != made.st_ino || named.st_size != 0)
        error = std::make_error_code(std::errc::file_exists); // someone else's file stands there now
    ::close(reservation);
    if (error)
        return error;
    if (::renameat(source.Folder, source.Name, target.Folder, target.Name) == 0)
        return {};
    error = lastError();
    // The reservation goes again, if it is still the one made and still empty.
    if (::fstatat(target.Folder, target.Name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == made.st_dev &&
        named.st_ino == made.st_ino && named.st_size == 0)
        ::unlinkat(target.Folder, target.Name, 0);
    return error;
}

} // namespace

bool RefusedBefore::in(const std::string& path) const
{
    const std::string_view folder = std::string_view(path).substr(0, path.find_last_of('/') + 1);
    return known_ && folder == folder_;
}

void RefusedBefore::note(const std::string& path)
{
    folder_.assign(path, 0, path.find_last_of('/') + 1);
    known_ = true;
}

std::error_code PosixFileServices::renameNoReplace(const std::string& from, const std::string& to)
{
    // A folder whose file system refused hard links once is not asked again for each clip.
    thread_local RefusedBefore noLinks;
    const Place source = placeOf(from);
    const Place target = placeOf(to);
    if (noLinks.in(to))
        return renameOntoReservation(source, target);
    if (::linkat(source.Folder, source.Name, target.Folder, target.Name, 0) != 0) {
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
            return lastError();
        noLinks.note(to);
        return renameOntoReservation(source, target);
    }
    if (::unlinkat(source.Folder, source.Name, 0) != 0) {
        const std::error_code error = lastError();
        ::unlinkat(target.Folder, target.Name, 0);
        return error;
    }
    return {};
}

} // namespace zav::platform
