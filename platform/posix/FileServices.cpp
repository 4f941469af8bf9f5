// File services on POSIX hosts (Linux first).
#include "platform/FileServices.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zav::platform {
namespace {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Linux has no sharing modes. The nearest to "no sharing granted" is a write lease:
// the kernel grants it only while no other descriptor of the file is open anywhere.
// Where leases cannot be had (not the file's owner, or a file system without them)
// nothing tells whether the file is held, so the open counts as exclusive.
bool heldByAnother(int fd)
{
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN || errno == EBUSY;
}

} // namespace

PathKind pathKindOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return PathKind::Missing;
    if (S_ISREG(info.st_mode))
        return PathKind::File;
    return S_ISDIR(info.st_mode) ? PathKind::Directory : PathKind::Other;
}

ExclusiveSize exclusiveSizeOf(const std::string& path)
{
    // O_NONBLOCK: a lease held elsewhere must refuse the open, not wait for its break.
    const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return {0, lastError()};
    ExclusiveSize result;
    struct stat info {};
    if (heldByAnother(fd))
        result.error = std::make_error_code(std::errc::device_or_resource_busy);
    else if (::fstat(fd, &info) != 0)
        result.error = lastError();
    else
        result.size = static_cast<std::uint64_t>(info.st_size);
    ::close(fd);
    return result;
}

OpenFile OpenFile::openForSharedRead(const std::string& path, std::error_code& error)
{
    // O_NONBLOCK: a FIFO or device named by mistake must not hang the program.
    const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
    error = fd < 0 ? lastError() : std::error_code{};
    return OpenFile(fd);
}

OpenFile OpenFile::openExistingForSharedWrite(const std::string& path, std::error_code& error)
{
    const int fd = openRetrying(path, O_WRONLY);
    error = fd < 0 ? lastError() : std::error_code{};
    return OpenFile(fd);
}

OpenFile OpenFile::createNew(const std::string& path, std::error_code& error)
{
    const int fd = openRetrying(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    error = fd < 0 ? lastError() : std::error_code{};
    return OpenFile(fd);
}

OpenFile::OpenFile(OpenFile&& other) noexcept : handle_(other.handle_)
{
    other.handle_ = invalidHandle;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept
{
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = invalidHandle;
    }
    return *this;
}

OpenFile::~OpenFile()
{
    close();
}

std::size_t OpenFile::read(void* buffer, std::size_t count, std::error_code& error)
{
    error.clear();
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(static_cast<int>(handle_), bytes + done, count - done);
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

std::size_t OpenFile::write(const void* buffer, std::size_t count, std::error_code& error)
{
    error.clear();
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(static_cast<int>(handle_), bytes + done, count - done);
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

std::error_code OpenFile::close()
{
    if (!isOpen())
        return {};
    const int fd = static_cast<int>(handle_);
    handle_ = invalidHandle;
    // A file system may report a failed write-back only at close; EINTR there must not be retried.
    return ::close(fd) == 0 || errno == EINTR ? std::error_code{} : lastError();
}

std::error_code renameNoReplace(const std::string& from, const std::string& to)
{
    // rename(2) would silently replace a clip already at `to`; renameat2 can refuse instead.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    // A file system without RENAME_NOREPLACE: link(2) refuses an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0)
        return lastError();
    if (::unlink(from.c_str()) != 0) {
        const std::error_code error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return {};
}

std::optional<std::string> readWholeFile(const std::string& path, std::error_code& error)
{
    OpenFile file = OpenFile::openForSharedRead(path, error);
    if (!file.isOpen())
        return std::nullopt;
    std::string contents;
    char chunk[4096];
    for (;;) {
        const std::size_t got = file.read(chunk, sizeof chunk, error);
        contents.append(chunk, got);
        if (error)
            return std::nullopt;
        if (got < sizeof chunk)
            return contents;
    }
}

std::error_code replaceFileAtomically(const std::string& path, const std::string& contents)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return lastError();
    OpenFile file(fd);
    std::error_code error;
    const std::size_t written = file.write(contents.data(), contents.size(), error);
    if (!error && written != contents.size())
        error = std::make_error_code(std::errc::no_space_on_device);
    if (!error && ::fsync(fd) != 0)
        error = lastError();
    if (!error)
        error = file.close();
    // mkostemp makes the file private; settings files are ordinary user files.
    if (!error && ::chmod(temporary.c_str(), 0644) != 0)
        error = lastError();
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = lastError();
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

std::error_code createDirectories(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return error;
}

std::string userConfigDirectory()
{
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/')
        return configHome;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

} // namespace zav::platform
