// The advisory lock on POSIX hosts: flock(2) on a lock file that is never replaced
// (a lock on the store itself would be lost when the store is renamed over).
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace zav::platform {
namespace {

bool locksUnsupported(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

FileLock FileLock::acquire(const std::string& path, std::chrono::milliseconds patience, std::error_code& error)
{
    error.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = {errno, std::system_category()};
        return {};
    }
    FileLock lock(fd);
    // Polling rather than a blocking flock: a copy of the program that hangs while holding
    // the lock must not freeze this one for good.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || locksUnsupported(errno))
            return lock;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = {errno, std::system_category()};
            return {};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = std::make_error_code(std::errc::timed_out);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_)
{
    other.handle_ = invalidHandle;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        handle_ = other.handle_;
        other.handle_ = invalidHandle;
    }
    return *this;
}

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    if (!isHeld())
        return;
    // Closing the last descriptor of the open file drops its flock.
    ::close(static_cast<int>(handle_));
    handle_ = invalidHandle;
}

} // namespace zav::platform
