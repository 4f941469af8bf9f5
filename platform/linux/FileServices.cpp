// File services on Linux: the POSIX ones, and beyond them what Linux alone has:
// renameat2 with RENAME_NOREPLACE (a rename that never replaces), write leases (the
// nearest to "no sharing granted"), open-file-description locks for runs that wait for
// a folder, syncfs, and the file system types statfs names.
#include "platform/FileServices.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/posix/PosixFiles.h"

namespace zav::platform {
namespace {

using namespace posix;

// A run waiting for a folder says so with a shared lock on a byte of the folder's open
// description (an open-file-description lock, apart from the folder's own flock): the run
// holding the folder sees it and gives the folder back between two clips, and a run that
// comes along meanwhile waits behind it.
constexpr off_t waitingByte = 1;

bool setWaiting(int folder, bool waiting)
{
    struct flock mark {};
    mark.l_type = waiting ? F_RDLCK : F_UNLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = waitingByte;
    mark.l_len = 1;
    return ::fcntl(folder, F_OFD_SETLK, &mark) == 0;
}

bool othersWaitOn(int folder)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = waitingByte;
    probe.l_len = 1;
    return ::fcntl(folder, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// 0 when taken; else the errno of the try (EWOULDBLOCK while another run has it).
int tryFolderLock(int folder)
{
    int locked;
    do {
        locked = ::flock(folder, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    // A file system that keeps no locks leaves the folder unguarded, not the run stopped.
    if (locked != 0 && (errno == ENOLCK || errno == EOPNOTSUPP))
        return 0;
    return locked == 0 ? 0 : errno;
}

std::error_code takeFolderLock(int folder, const std::string& path, const FolderWait& wait)
{
    int tried = othersWaitOn(folder) ? EWOULDBLOCK : tryFolderLock(folder);
    if (tried == EWOULDBLOCK) {
        const bool marked = setWaiting(folder, true);
        if (wait.Waiting)
            wait.Waiting(path);
        // Polled, so that the wait can be given up and a stop asked for is heard.
        constexpr timespec pause{0, 10'000'000};
        while ((tried = tryFolderLock(folder)) == EWOULDBLOCK) {
            if (wait.GoOn && !wait.GoOn()) {
                tried = ECANCELED;
                break;
            }
            ::nanosleep(&pause, nullptr);
        }
        if (marked)
            setWaiting(folder, false);
    }
    return tried == 0 ? std::error_code{} : std::error_code{tried, std::system_category()};
}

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

} // namespace

// So on the file systems a folder of clips is made on by Linux itself; FUSE and overlays
// may number their entries otherwise, so they are not taken at their word.
bool posix::listingNamesInodes(int folder)
{
    struct statfs info {};
    if (::fstatfs(folder, &info) != 0)
        return false;
    constexpr unsigned long tmpfs = 0x01021994, ext = 0xEF53, xfs = 0x58465342, btrfs = 0x9123683E, f2fs = 0xF2F52010;
    const auto type = static_cast<unsigned long>(info.f_type);
    return type == tmpfs || type == ext || type == xfs || type == btrfs || type == f2fs;
}

namespace {

// What statfs says of every FUSE file system.
constexpr unsigned long fuseMagic = 0x65735546;

// The type of the FUSE file system mounted on the device, as /proc/self/mountinfo names
// it ("fuseblk" for one over a block device, "fuse.<name>" for the others).
std::string fuseTypeOf(dev_t device)
{
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers, field;
        fields >> id >> parent >> numbers;
        if (numbers != wanted)
            continue;
        while (fields >> field && field != "-") {
        }
        fields >> field;
        return field;
    }
    return {};
}

// Whether the folder's file system counts a name's length in UTF-16 units: those of
// Windows and of memory cards, through the kernel, a network share or FUSE.
bool namesInUtf16Units(const std::string& folder)
{
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0)
        return false;
    constexpr unsigned long msdos = 0x4d44, exfat = 0x2011BAB0, ntfs = 0x5346544e, ntfs3 = 0x7366746e,
                            smb2 = 0xFE534D42, cifs = 0xFF534D42;
    const auto type = static_cast<unsigned long>(info.f_type);
    if (type == msdos || type == exfat || type == ntfs || type == ntfs3 || type == smb2 || type == cifs)
        return true;
    if (type != fuseMagic)
        return false;
    struct stat where {};
    if (::stat(folder.c_str(), &where) != 0)
        return false;
    // FUSE over a block device is exFAT, NTFS or FAT in practice; the others say what they are.
    const std::string fuseType = fuseTypeOf(where.st_dev);
    for (const char* windowsLike : {"fuseblk", "fuse.exfat", "fuse.fusefat", "fuse.ntfs-3g", "fuse.ntfs", "fuse.vfat"})
        if (fuseType == windowsLike)
            return true;
    return false;
}

class LinuxFileServices final : public PosixFileServices {
  public:
    ExclusiveSize exclusiveSizeOf(const std::string& path) override
    {
        // O_NONBLOCK: a lease held elsewhere must refuse the open, not wait for its break;
        // and a pipe at the path must not hang the probe.
        ExclusiveSize probe;
        const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
        if (fd < 0) {
            probe.Status = failedStatus();
            if (errno != ENOENT && errno != ENOTDIR)
                probe.Error = lastError();
            return probe;
        }
        // The lease comes first, so that the size is measured under it: that of a file
        // nobody else had open. Only a regular file takes one.
        const Lease lease = takeWriteLease(fd);
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            probe.Error = lastError();
        } else {
            probe.Status = statusFrom(info);
            if (lease == Lease::Refused || (lease == Lease::Granted && !leaseHeld(fd)))
                probe.Error = std::make_error_code(std::errc::device_or_resource_busy);
        }
        ::close(fd);
        return probe;
    }

    std::error_code renameNoReplace(const std::string& from, const std::string& to) override
    {
        const Place source = placeOf(from);
        const Place target = placeOf(to);
        // rename(2) would silently replace a clip already at `to`; renameat2 can refuse instead.
        if (::renameat2(source.Folder, source.Name, target.Folder, target.Name, RENAME_NOREPLACE) == 0)
            return {};
        if (errno != EINVAL && errno != ENOSYS)
            return lastError();
        // A file system without RENAME_NOREPLACE: the ways any POSIX system has.
        return PosixFileServices::renameNoReplace(from, to);
    }

    // An advisory lock on the folder's own open description: nothing is made on the card
    // for it, and it goes with the program should the program end.
    FileHandle lockFolder(const std::string& folder, const FolderWait& wait, std::error_code& error) override
    {
        // The anchored folder is the one the run listed and works in, whatever its path
        // leads to now.
        const int anchored = anchoredFolder(folder);
        const int fd = anchored >= 0 ? ::openat(anchored, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                     : openRetrying(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            error = lastError();
            return InvalidHandle;
        }
        error = takeFolderLock(fd, folder, wait);
        if (error) {
            ::close(fd);
            return InvalidHandle;
        }
        return fd;
    }

    void unlockFolder(FileHandle lock) override { ::flock(static_cast<int>(lock), LOCK_UN); }

    bool othersWaitFor(FileHandle lock) override { return othersWaitOn(static_cast<int>(lock)); }

    // syncfs reports a write-back that failed since the handle was opened or last synced.
    // A FUSE daemon hears nothing of it unless it asks to: the folder's own fsync reaches
    // it first, so that it writes out what it holds (a FAT's maps) onto its device; that
    // device, which the daemon opened itself, is not the file system's own, so only a
    // sync of everything then puts the device's cache on the medium.
    std::error_code syncFileSystem(FileHandle folder) override
    {
        const int fd = static_cast<int>(folder);
        if (!syncsWholeFileSystem(folder)) {
            if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOSYS)
                return lastError();
            ::sync();
        }
        return ::syncfs(fd) == 0 ? std::error_code{} : lastError();
    }

    bool syncsWholeFileSystem(FileHandle folder) override
    {
        struct statfs info {};
        return ::fstatfs(static_cast<int>(folder), &info) != 0 || static_cast<unsigned long>(info.f_type) != fuseMagic;
    }

  protected:
    bool countsUtf16Units(const std::string& folder) override { return namesInUtf16Units(folder); }
};

} // namespace

FileServices& hostFileServices()
{
    static LinuxFileServices host;
    return host;
}

} // namespace zav::platform
