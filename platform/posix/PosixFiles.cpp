#include "platform/posix/PosixFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zav::platform {
namespace {

using posix::lastError;
using posix::Place;

// The folder of this thread's FolderAnchor, opened, and its path with the separator.
struct Anchor {
    std::string Folder;
    int Descriptor = -1;
};
thread_local Anchor anchor;

PathKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return PathKind::File;
    if (S_ISDIR(mode))
        return PathKind::Directory;
    return S_ISLNK(mode) ? PathKind::Link : PathKind::Other;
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
    }
    return O_RDONLY;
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
    const bool identities = withIdentities && posix::listingNamesInodes(fd) && ::fstat(fd, &folder) == 0;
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

// A file system with neither a rename that refuses nor hard links (FAT and exFAT through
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

// A per-user folder of the XDG layout: the variable's when it holds a whole path, else
// `fallback` under the home folder.
std::string userFolder(const char* variable, const char* fallback)
{
    if (const char* set = std::getenv(variable); set && *set == '/')
        return set;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + fallback;
}

} // namespace

namespace posix {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

Place placeOf(const std::string& path)
{
    const std::string& folder = anchor.Folder;
    if (anchor.Descriptor >= 0 && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        path.find('/', folder.size()) == std::string::npos)
        return {anchor.Descriptor, path.c_str() + folder.size()};
    return {AT_FDCWD, path.c_str()};
}

int anchoredFolder(const std::string& folder)
{
    return anchor.Descriptor >= 0 && folder == anchor.Folder ? anchor.Descriptor : -1;
}

int openRetrying(const std::string& path, int flags, mode_t mode)
{
    const Place place = placeOf(path);
    int fd;
    do {
        fd = ::openat(place.Folder, place.Name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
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

FileStatus failedStatus()
{
    FileStatus status;
    if (errno != ENOENT && errno != ENOTDIR)
        status.Error = lastError();
    return status;
}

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

FileStatus PosixFileServices::statusOf(const std::string& path, Links links)
{
    struct stat info {};
    const Place place = placeOf(path);
    const int result = ::fstatat(place.Folder, place.Name, &info, links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW);
    return result == 0 ? statusFrom(info) : failedStatus();
}

FileHandle PosixFileServices::open(const std::string& path, OpenMode mode, std::error_code& error)
{
    const int fd = openRetrying(path, openFlagsFor(mode), 0666);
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

std::error_code PosixFileServices::renameNoReplace(const std::string& from, const std::string& to)
{
    const Place source = placeOf(from);
    const Place target = placeOf(to);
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

std::error_code PosixFileServices::createDirectories(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return error;
}

FileServices::SpaceLeft PosixFileServices::spaceLeftIn(const std::string& folder)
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

std::error_code PosixFileServices::checkCreatable(const std::string& folder, std::string_view name)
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
    const int base = anchored >= 0 ? anchored : AT_FDCWD;
    return listFolder(base, base == AT_FDCWD && !folder.empty() ? folder.c_str() : ".", each);
}

std::string PosixFileServices::userConfigDirectory()
{
    return userFolder("XDG_CONFIG_HOME", "/.config");
}

std::string PosixFileServices::userStateDirectory()
{
    return userFolder("XDG_STATE_HOME", "/.local/state");
}

std::error_code PosixFileServices::syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    const std::error_code error = ::fsync(fd) == 0 ? std::error_code{} : lastError();
    ::close(fd);
    return error;
}

} // namespace posix

std::string wholePathOf(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::string current(PATH_MAX, '\0');
    while (!::getcwd(current.data(), current.size())) {
        if (errno != ERANGE)
            return path;
        current.resize(current.size() * 2);
    }
    current.resize(std::char_traits<char>::length(current.c_str()));
    if (current.back() != '/')
        current += '/';
    return current + path;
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
    // O_NOFOLLOW: a link put in the folder's place is not entered. The system then says
    // only that it is no folder; the reason is told apart for the report.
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
