// File services on Linux: the POSIX ones, with what Linux alone has. renameat2 with
// RENAME_NOREPLACE (a rename that never replaces, on file systems that can refuse by
// themselves), write leases (the nearest to "no sharing granted"), open-file-description
// locks (a run waiting for a folder says so), the file system types statfs names, and
// syncfs.
#include "platform/FileServices.h"
#include "platform/linux/FileSystemTypes.h"
#include "platform/posix/FolderPlace.h"
#include "platform/posix/LastError.h"
#include "platform/posix/PosixFileServices.h"

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <unistd.h>

namespace zav::platform {
namespace {

// The kernel tells the holder of a lease that another program opens the file with
// SIGIO, whose default is to end the program. The probe needs no telling: it asks
// afterwards whether its lease still stands. An owner's own handler is left in place.
void ignoreLeaseBreaks()
{
    [[maybe_unused]] static const bool ignored = [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGIO, SIG_IGN);
        return true;
    }();
}

// Linux has no sharing modes. The nearest to "no sharing granted" is a write lease:
// the kernel grants it only while no other descriptor of the file is open anywhere, and
// breaks it when another program opens the file while it is held. Where leases cannot
// be had (not the file's owner, or a file system without them) nothing tells whether
// the file is held, so the open counts as exclusive. A lease granted goes with the
// descriptor's close, which the probe does at once.
enum class Lease { Granted, Refused, Unavailable };

Lease takeWriteLease(int fd)
{
    ignoreLeaseBreaks();
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        return Lease::Granted;
    return errno == EAGAIN || errno == EBUSY ? Lease::Refused : Lease::Unavailable;
}

// Whether the file was opened by nobody else while the lease was held: a break under
// way (or done) leaves the lease something other than a write lease.
bool leaseHeld(int fd)
{
    return ::fcntl(fd, F_GETLEASE) == F_WRLCK;
}

// A run waiting for a folder says so with a shared lock on a byte of the folder's open
// description (an open-file-description lock, apart from the folder's own flock): the run
// holding the folder sees it and gives the folder back between two clips, and a run that
// comes along meanwhile waits behind it.
constexpr off_t waitingByte = 1;

class LinuxFileServices final : public PosixFileServices {
  public:
    std::error_code renameNoReplace(const std::string& from, const std::string& to) override
    {
        // A file system without RENAME_NOREPLACE takes the POSIX way.
        thread_local RefusedBefore noReplaceRefused;
        if (noReplaceRefused.in(to))
            return PosixFileServices::renameNoReplace(from, to);
        const Place source = placeOf(from);
        const Place target = placeOf(to);
        if (::renameat2(source.Folder, source.Name, target.Folder, target.Name, RENAME_NOREPLACE) == 0)
            return {};
        if (errno != EINVAL && errno != ENOSYS)
            return lastError();
        noReplaceRefused.note(to);
        return PosixFileServices::renameNoReplace(from, to);
    }

    bool othersWaitFor(FileHandle lock) override
    {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = waitingByte;
        probe.l_len = 1;
        return ::fcntl(static_cast<int>(lock), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }

    // syncfs reports a write-back that failed since the handle was opened or last synced.
    // A FUSE daemon hears nothing of it unless it asks to: the folder's own fsync reaches
    // it first, so that it writes out what it holds (a FAT's maps) onto its device; that
    // device, which the daemon opened itself, is not the file system's own, so only a
    // sync of everything then puts the device's cache on the medium. The daemon has each
    // file's bytes as they are written, so that this puts them on the medium too: a card
    // pulled at once then holds every header (exFAT and FAT through FUSE, tried so, hold
    // them with no file flushed on its own).
    std::error_code syncFileSystem(FileHandle folder) override
    {
        const int fd = static_cast<int>(folder);
        if (onFuse(fd)) {
            if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOSYS)
                return lastError();
            ::sync();
        }
        return ::syncfs(fd) == 0 ? std::error_code{} : lastError();
    }

    bool syncsWholeFileSystem(FileHandle) override { return true; }

    bool identitiesEndure(const std::string& folder) override { return numbersEndureOn(folder); }

  protected:
    // The lease comes first, so that the size is measured under it: that of a file
    // nobody else had open. Only a regular file takes one.
    ExclusiveSize measureAlone(int file) override
    {
        const Lease lease = takeWriteLease(file);
        ExclusiveSize probe = PosixFileServices::measureAlone(file);
        if (!probe.Error && (lease == Lease::Refused || (lease == Lease::Granted && !leaseHeld(file))))
            probe.Error = std::make_error_code(std::errc::device_or_resource_busy);
        return probe;
    }

    bool markWaiting(int folder, bool waiting) override
    {
        struct flock mark {};
        mark.l_type = waiting ? F_RDLCK : F_UNLCK;
        mark.l_whence = SEEK_SET;
        mark.l_start = waitingByte;
        mark.l_len = 1;
        return ::fcntl(folder, F_OFD_SETLK, &mark) == 0;
    }

    bool countsUtf16Units(const std::string& folder) override { return namesCountUtf16Units(folder); }
};

} // namespace

FileServices& hostFileServices()
{
    static LinuxFileServices host;
    return host;
}

} // namespace zav::platform
