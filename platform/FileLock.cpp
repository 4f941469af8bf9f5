/*
 * Takes a lock by repeated attempts and ties its handle to one FileLock. A move hands the handle
 * on and empties the source, so it is closed only once.
 */
#include "platform/FileLock.h"

#include <thread>

#include "platform/FileLockFile.h"

namespace zav::platform {

FileLock FileLock::acquire(const std::string& path, std::chrono::milliseconds patience, std::error_code& error)
{
    error.clear();
    const std::intptr_t handle = lockfile::open(path, error);
    if (handle == lockfile::InvalidHandle)
        return {};
    // From here the object owns the handle, so the failing returns below close it too.
    FileLock lock(handle);
    // Polling rather than a blocking lock: a copy of the program that hangs while holding
    // the lock must not freeze this one for good.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        switch (lockfile::tryLock(handle, error)) {
        case lockfile::Attempt::Held:
            return lock;
        case lockfile::Attempt::Failed:
            return {};
        case lockfile::Attempt::Busy:
            break;
        }
        // Checked after an attempt, so a patience of 0 still gets one try; with 12 ms the tries
        // fall at about 0, 5, 10 and 15 ms.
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
    // Without this test, moving a lock onto itself would release it.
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
    lockfile::close(handle_);
    handle_ = invalidHandle;
}

} // namespace zav::platform
