// The file services as any POSIX system gives them: looks, opens, reads and writes,
// replacing and removing, folders made, the room left, and whether a file can be made
// or written. Every path is reached through placeOf, so that a run's own folder is the
// one it opened.
#include "platform/posix/PosixFileServices.h"

#include "platform/posix/FileStatusFrom.h"
#include "platform/posix/FolderListing.h"
#include "platform/posix/FolderPlace.h"
#include "platform/posix/LastError.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zav::platform {
namespace {

int openFlagsFor(OpenMode mode)
{
    switch (mode) {
    case OpenMode::SharedRead:
        // O_NONBLOCK: a FIFO or device named by mistake must not hang the program.
        return O_RDONLY | O_NONBLOCK;
    case OpenMode::ReadItself:
        return O_RDONLY | O_NONBLOCK | O_NOFOLLOW;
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

} // namespace

int PosixFileServices::openRetrying(const std::string& path, int flags, mode_t mode)
{
    const Place place = placeOf(path);
    int fd;
    do {
        fd = ::openat(place.Folder, place.Name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

FileStatus PosixFileServices::statusOf(const std::string& path, Links links)
{
    struct stat info {};
    const Place place = placeOf(path);
    const int result = ::fstatat(place.Folder, place.Name, &info, links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW);
    return result == 0 ? statusFrom(info) : failedStatus();
}

ExclusiveSize PosixFileServices::exclusiveSizeOf(const std::string& path)
{
    // O_NONBLOCK: a pipe at the path must not hang the probe, nor a lease held elsewhere
    // (where the host has leases) make it wait for the lease's break.
    ExclusiveSize probe;
    const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        probe.Status = failedStatus();
        if (errno != ENOENT && errno != ENOTDIR)
            probe.Error = lastError();
        return probe;
    }
    probe = measureAlone(fd);
    ::close(fd);
    return probe;
}

ExclusiveSize PosixFileServices::measureAlone(int file)
{
    ExclusiveSize probe;
    struct stat info {};
    if (::fstat(file, &info) != 0)
        probe.Error = lastError();
    else
        probe.Status = statusFrom(info);
    return probe;
}

FileHandle PosixFileServices::open(const std::string& path, OpenMode mode, std::error_code& error)
{
    const int fd = openRetrying(path, openFlagsFor(mode), mode == OpenMode::CreatePrivate ? 0600 : 0666);
    error = fd < 0 ? lastError() : std::error_code{};
    return fd;
}

FileStatus PosixFileServices::statusOf(FileHandle file)
{
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) {
        FileStatus status;
        status.Error = lastError();
        return status;
    }
    return statusFrom(info);
}

std::error_code PosixFileServices::seek(FileHandle file, std::uint64_t offset)
{
    return ::lseek(static_cast<int>(file), static_cast<off_t>(offset), SEEK_SET) < 0 ? lastError() : std::error_code{};
}

std::size_t PosixFileServices::read(FileHandle file, void* buffer, std::size_t count, std::error_code& error)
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

std::size_t PosixFileServices::write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error)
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

std::error_code PosixFileServices::flush(FileHandle file)
{
    return ::fsync(static_cast<int>(file)) == 0 ? std::error_code{} : lastError();
}

std::error_code PosixFileServices::close(FileHandle file)
{
    // A file system may report a failed write-back only at close; EINTR there must not be retried.
    return ::close(static_cast<int>(file)) == 0 || errno == EINTR ? std::error_code{} : lastError();
}

std::error_code PosixFileServices::replace(const std::string& from, const std::string& to)
{
    const Place source = placeOf(from);
    const Place target = placeOf(to);
    return ::renameat(source.Folder, source.Name, target.Folder, target.Name) == 0 ? std::error_code{} : lastError();
}

std::error_code PosixFileServices::remove(const std::string& path)
{
    const Place place = placeOf(path);
    return ::unlinkat(place.Folder, place.Name, 0) == 0 ? std::error_code{} : lastError();
}

// Each missing folder from the outermost in, with the access asked for; one that is
// there already (or appears meanwhile) is left as it is.
std::error_code PosixFileServices::createDirectories(const std::string& path, FolderAccess access)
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

FileServices::SpaceLeft PosixFileServices::spaceLeftIn(const std::string& folder)
{
    SpaceLeft space;
    struct statvfs info {};
    if (::statvfs(folderPathOf(folder), &info) != 0) {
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

std::error_code PosixFileServices::checkCreatable(const std::string& folder, std::string_view name)
{
    const char* where = folderPathOf(folder);
    // The effective ids decide what a create may do, as they do for the open itself.
    if (::faccessat(AT_FDCWD, where, W_OK | X_OK, AT_EACCESS) != 0)
        return lastError();
    errno = 0;
    const long longest = ::pathconf(where, _PC_NAME_MAX);
    if (longest <= 0 || name.size() <= static_cast<std::size_t>(longest))
        return {};
    if (countsUtf16Units(where) && utf16LengthOf(name) <= static_cast<std::size_t>(longest))
        return {};
    return std::make_error_code(std::errc::filename_too_long);
}

bool PosixFileServices::countsUtf16Units(const std::string&)
{
    return false;
}

std::error_code PosixFileServices::checkWritable(const std::string& path)
{
    const Place place = placeOf(path);
    return ::faccessat(place.Folder, place.Name, W_OK, AT_EACCESS) == 0 ? std::error_code{} : lastError();
}

std::error_code PosixFileServices::forEachName(const std::string& folder, const EachName& each)
{
    // The anchored folder is listed through its handle, as the walk listed it.
    const int anchored = anchoredFolder(folder);
    if (anchored >= 0)
        return listFolder(anchored, ".", each);
    return listFolder(AT_FDCWD, folderPathOf(folder), each);
}

std::error_code PosixFileServices::syncFolder(const std::string& folder)
{
    const int fd = ::open(folderPathOf(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    const std::error_code error = ::fsync(fd) == 0 ? std::error_code{} : lastError();
    ::close(fd);
    return error;
}

} // namespace zav::platform
