// The advisory lock on POSIX hosts: flock(2) on a lock file that is never replaced
// (a lock on the store itself would be lost when the store is renamed over).
#include "platform/FileLockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zav::platform::lockfile {

std::intptr_t open(const std::string& path, std::error_code& error)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        error = {errno, std::system_category()};
    return fd < 0 ? InvalidHandle : fd;
}

Attempt tryLock(std::intptr_t handle, std::error_code& error)
{
    if (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP ||
        errno == ENOSYS)
        return Attempt::Held;
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Attempt::Busy;
    error = {errno, std::system_category()};
    return Attempt::Failed;
}

void close(std::intptr_t handle)
{
    // Closing the last descriptor of the open file drops its flock.
    ::close(static_cast<int>(handle));
}

} // namespace zav::platform::lockfile
