// File services on Linux. Beyond POSIX they lean on what Linux alone has: renameat2
// with RENAME_NOREPLACE (a rename that never replaces), write leases (the nearest to
// "no sharing granted"), open-file-description locks (a run waiting for a folder says
// so), the file system types statfs names, and syncfs.
#include "platform/FileServices.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zav::platform {
namespace {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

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

// The folder of this thread's FolderAnchor, opened, and its path with the separator.
struct Anchor {
    std::string Folder;
    int Descriptor = -1;
};
thread_local Anchor anchor;

// Where a path is reached from: the anchored folder for a name directly in it, or else
// the current folder, as the path itself says.
struct Place {
    int Folder;
    const char* Name;
};

Place placeOf(const std::string& path)
{
    const std::string& folder = anchor.Folder;
    if (anchor.Descriptor >= 0 && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        path.find('/', folder.size()) == std::string::npos)
        return {anchor.Descriptor, path.c_str() + folder.size()};
    return {AT_FDCWD, path.c_str()};
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0)
{
    const Place place = placeOf(path);
    int fd;
    do {
        fd = ::openat(place.Folder, place.Name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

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
    status.ModifiedTime = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return status;
}

// A plainly missing path is no error; anything else that stops a look (no permission,
// a link loop, a name too long) is one.
FileStatus failedStatus()
{
    FileStatus status;
    if (errno != ENOENT && errno != ENOTDIR)
        status.Error = lastError();
    return status;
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

int openFlagsFor(OpenMode mode)
{
    switch (mode) {
    case OpenMode::SharedRead:
        // O_NONBLOCK: a FIFO or device named by mistake must not hang the program.
        return O_RDONLY | O_NONBLOCK;
    case OpenMode::ExistingForWrite:
        // O_NOFOLLOW: a planted link must not lead the write to another file.
        return O_WRONLY | O_NOFOLLOW | O_NONBLOCK;
    case OpenMode::CreateNew:
        // O_EXCL also refuses a link at the path, dangling or not.
        return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::Rewrite:
        return O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    case OpenMode::CreatePrivate:
        return O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK;
    case OpenMode::Append:
        return O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK;
    }
    return O_RDONLY;
}

// The file systems whose inode numbers belong to the files themselves: they last across
// mounts and are what a listing names. FUSE, overlays and network file systems may make
// theirs up, so they are not taken at their word.
bool numbersLast(const struct statfs& info)
{
    constexpr unsigned long tmpfs = 0x01021994, ext = 0xEF53, xfs = 0x58465342, btrfs = 0x9123683E, f2fs = 0xF2F52010;
    const auto type = static_cast<unsigned long>(info.f_type);
    return type == tmpfs || type == ext || type == xfs || type == btrfs || type == f2fs;
}

// Most file systems say in the listing what each entry is; the others are asked.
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

// Whether the entries a listing of the folder gives carry the inode numbers its files'
// status gives. So on the file systems a folder of clips is made on by Linux itself; FUSE
// and overlays may number their entries otherwise, so they are not taken at their word.
bool listingNamesInodes(int folder)
{
    struct statfs info {};
    return ::fstatfs(folder, &info) == 0 && numbersLast(info);
}

// Lists the folder `name` reached from `base`, through a descriptor of its own, so that
// the listing's position is shared with no other handle of the folder.
std::error_code listFolder(int base, const char* name, const OpenFolder::EachEntry& each, bool withIdentities)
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

// A file system with neither RENAME_NOREPLACE nor hard links (FAT and exFAT through
// FUSE): the new name is first taken by an empty file made exclusively, then the rename
// goes onto that reservation, once it is seen to be still the empty file made for it.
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
    else if (::renameat(source.Folder, source.Name, target.Folder, target.Name) == 0) {
        ::close(reservation);
        return {};
    } else {
        error = lastError();
        // The reservation goes again, if it is still ours and still empty.
        if (::fstat(reservation, &made) == 0 && made.st_size == 0 &&
            ::fstatat(target.Folder, target.Name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == made.st_dev &&
            named.st_ino == made.st_ino)
            ::unlinkat(target.Folder, target.Name, 0);
    }
    ::close(reservation);
    return error;
}

// What statfs says of every FUSE file system.
constexpr unsigned long fuseMagic = 0x65735546;

// How many UTF-16 units the UTF-8 name takes (a byte that starts no character counts one).
std::size_t utf16LengthOf(std::string_view name)
{
    std::size_t units = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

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

// Whether the folder's file system counts a name's length in UTF-16 units, as the file
// systems of Windows and of memory cards do, rather than in bytes.
bool countsUtf16Units(const std::string& folder)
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

class LinuxFileServices final : public FileServices {
  public:
    FileStatus statusOf(const std::string& path, Links links) override
    {
        struct stat info {};
        const Place place = placeOf(path);
        const int result = ::fstatat(place.Folder, place.Name, &info, links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW);
        return result == 0 ? statusFrom(info) : failedStatus();
    }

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

    FileHandle open(const std::string& path, OpenMode mode, std::error_code& error) override
    {
        const int fd = openRetrying(path, openFlagsFor(mode), mode == OpenMode::CreatePrivate ? 0600 : 0666);
        error = fd < 0 ? lastError() : std::error_code{};
        return fd;
    }

    FileStatus statusOf(FileHandle file) override
    {
        struct stat info {};
        if (::fstat(static_cast<int>(file), &info) != 0) {
            FileStatus status;
            status.Error = lastError();
            return status;
        }
        return statusFrom(info);
    }

    std::size_t read(FileHandle file, void* buffer, std::size_t count, std::error_code& error) override
    {
        error.clear();
        auto* bytes = static_cast<char*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::read(static_cast<int>(file), bytes + done, count - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error = lastError();
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    std::size_t write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error) override
    {
        error.clear();
        const auto* bytes = static_cast<const char*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t put = ::write(static_cast<int>(file), bytes + done, count - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                error = lastError();
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        return done;
    }

    std::error_code flush(FileHandle file) override
    {
        return ::fsync(static_cast<int>(file)) == 0 ? std::error_code{} : lastError();
    }

    std::error_code close(FileHandle file) override
    {
        // A file system may report a failed write-back only at close; EINTR there must not be retried.
        return ::close(static_cast<int>(file)) == 0 || errno == EINTR ? std::error_code{} : lastError();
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
        // A file system without RENAME_NOREPLACE: link(2) refuses an existing target too.
        if (::linkat(source.Folder, source.Name, target.Folder, target.Name, 0) != 0) {
            if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
                return lastError();
            return renameOntoReservation(source, target);
        }
        if (::unlinkat(source.Folder, source.Name, 0) != 0) {
            const std::error_code error = lastError();
            ::unlinkat(target.Folder, target.Name, 0);
            return error;
        }
        return {};
    }

    std::error_code replace(const std::string& from, const std::string& to) override
    {
        const Place source = placeOf(from);
        const Place target = placeOf(to);
        return ::renameat(source.Folder, source.Name, target.Folder, target.Name) == 0 ? std::error_code{}
                                                                                       : lastError();
    }

    std::error_code remove(const std::string& path) override
    {
        const Place place = placeOf(path);
        return ::unlinkat(place.Folder, place.Name, 0) == 0 ? std::error_code{} : lastError();
    }

    // Each missing folder from the outermost in, with the access asked for; one that is
    // there already (or appears meanwhile) is left as it is.
    std::error_code createDirectories(const std::string& path, FolderAccess access) override
    {
        const mode_t mode = access == FolderAccess::OwnerOnly ? 0700 : 0777;
        for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
            const std::string folder = path.substr(0, end);
            if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
                return lastError();
            if (end == std::string::npos || end + 1 == path.size())
                break;
        }
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return lastError();
        return S_ISDIR(info.st_mode) ? std::error_code{} : std::make_error_code(std::errc::not_a_directory);
    }

    std::error_code checkCreatable(const std::string& folder, std::string_view name) override
    {
        const std::string where = folder.empty() ? "." : folder;
        // The effective ids decide what a create may do, as they do for the open itself.
        if (::faccessat(AT_FDCWD, where.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return lastError();
        errno = 0;
        const long longest = ::pathconf(where.c_str(), _PC_NAME_MAX);
        if (longest <= 0 || name.size() <= static_cast<std::size_t>(longest))
            return {};
        if (countsUtf16Units(where) && utf16LengthOf(name) <= static_cast<std::size_t>(longest))
            return {};
        return std::make_error_code(std::errc::filename_too_long);
    }

    // An advisory lock on the folder's own open description: nothing is made on the card
    // for it, and it goes with the program should the program end.
    FileHandle lockFolder(const std::string& folder, const FolderWait& wait, std::error_code& error) override
    {
        // The anchored folder is the one the run listed and works in, whatever its path
        // leads to now.
        const bool anchored = anchor.Descriptor >= 0 && folder == anchor.Folder;
        const int fd = anchored ? ::openat(anchor.Descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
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

    SpaceLeft spaceLeftIn(const std::string& folder) override
    {
        SpaceLeft space;
        struct statvfs info {};
        if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) {
            space.Error = lastError();
            return space;
        }
        // A file system of no blocks says nothing of its room (fusefat): nothing is known.
        if (info.f_blocks == 0)
            return space;
        // The blocks kept for the administrator are there for root alone.
        const auto blocks = ::geteuid() == 0 ? info.f_bfree : info.f_bavail;
        space.UnitSize = info.f_frsize ? info.f_frsize : info.f_bsize;
        space.Bytes = static_cast<std::uint64_t>(blocks) * space.UnitSize;
        return space;
    }

    std::error_code checkWritable(const std::string& path) override
    {
        const Place place = placeOf(path);
        return ::faccessat(place.Folder, place.Name, W_OK, AT_EACCESS) == 0 ? std::error_code{} : lastError();
    }

    std::error_code forEachName(const std::string& folder, const EachName& each) override
    {
        // The anchored folder is listed through its handle, as the walk listed it.
        const int base = anchor.Descriptor >= 0 && folder == anchor.Folder ? anchor.Descriptor : AT_FDCWD;
        return listFolder(base, base == AT_FDCWD && !folder.empty() ? folder.c_str() : ".", each);
    }

    std::string userConfigDirectory() override
    {
        if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/')
            return configHome;
        const char* home = std::getenv("HOME");
        return std::string(home ? home : "") + "/.config";
    }

    // A relative XDG_STATE_HOME is no place, as the base-directory rules say; without a
    // home folder either, the user has none.
    std::string userStateDirectory() override
    {
        if (const char* stateHome = std::getenv("XDG_STATE_HOME"); stateHome && *stateHome == '/')
            return stateHome;
        const char* home = std::getenv("HOME");
        return home && *home == '/' ? std::string(home) + "/.local/state" : std::string();
    }

    bool identitiesLast(const std::string& folder) override
    {
        struct statfs info {};
        return ::statfs(folder.empty() ? "." : folder.c_str(), &info) == 0 && numbersLast(info);
    }

    std::error_code syncFolder(const std::string& folder) override
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return lastError();
        const std::error_code error = ::fsync(fd) == 0 ? std::error_code{} : lastError();
        ::close(fd);
        return error;
    }
};

} // namespace

namespace {

// The path without "." parts and doubled separators; a ".." is left to realpath, since it
// climbs out of the folder a link led to, not the link's own folder.
std::string withoutDotParts(const std::string& path)
{
    std::string clean;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = std::string_view(path).substr(at, end - at);
        if (!part.empty() && part != ".")
            clean.append("/").append(part);
        at = end + 1;
    }
    if (clean.empty() || path.back() == '/')
        clean += '/';
    return clean;
}

bool climbs(const std::string& path)
{
    return path == ".." || path.starts_with("../") || path.find("/../") != std::string::npos || path.ends_with("/..");
}

} // namespace

std::string wholePathOf(const std::string& path)
{
    std::string whole = path;
    if (path.empty() || path.front() != '/') {
        std::string current(PATH_MAX, '\0');
        while (!::getcwd(current.data(), current.size())) {
            if (errno != ERANGE)
                return path;
            current.resize(current.size() * 2);
        }
        current.resize(std::char_traits<char>::length(current.c_str()));
        whole = current + "/" + path;
    }
    if (climbs(whole)) {
        if (char* resolved = ::realpath(whole.c_str(), nullptr)) {
            const bool folder = whole.back() == '/';
            whole = resolved;
            std::free(resolved);
            if (folder && whole.back() != '/')
                whole += '/';
        }
    }
    return withoutDotParts(whole);
}

FileServices& hostFileServices()
{
    static LinuxFileServices host;
    return host;
}

OpenFolder::OpenFolder(const std::string& path, std::error_code& error) : path_(path)
{
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    error = fd < 0 ? lastError() : std::error_code{};
    handle_ = fd;
}

OpenFolder::OpenFolder(const OpenFolder& parent, std::string_view name, std::error_code& error)
{
    const std::string child(name);
    const int base = static_cast<int>(parent.handle_);
    // O_NOFOLLOW: a link put in the folder's place is not entered. Linux then says only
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

// One anchor at a time: one made while another lives leaves the first in place. A folder
// that is not open gets none, and its paths are walked as always.
FolderAnchor::FolderAnchor(const std::string& folder, const OpenFolder& opened)
{
    if (anchor.Descriptor >= 0 || !opened.isOpen() || folder.empty() || folder.back() != '/')
        return;
    const int fd = ::fcntl(static_cast<int>(opened.handle_), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return;
    anchor.Folder = folder;
    anchor.Descriptor = fd;
    owner_ = true;
}

FolderAnchor::~FolderAnchor()
{
    if (!owner_)
        return;
    ::close(anchor.Descriptor);
    anchor.Descriptor = -1;
    anchor.Folder.clear();
}

} // namespace zav::platform
