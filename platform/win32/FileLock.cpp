// The advisory lock on Windows: LockFileEx on a lock file that is never replaced (a
// lock on the store itself would stand in the way of replacing it).
#include "platform/FileLock.h"

#include "platform/win32/WideText.h"

#include <thread>
#include "platform/win32/WindowsApi.h"

namespace zav::platform {
namespace {

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

bool tryLock(HANDLE file)
{
    OVERLAPPED whole{};
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

} // namespace

FileLock FileLock::acquire(const std::string& path, std::chrono::milliseconds patience, std::error_code& error)
{
    error.clear();
    // Sharing everything: it is the byte-range lock, not the open, that excludes other holders.
    const HANDLE file = ::CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = lastWindowsError();
        return {};
    }
    FileLock lock(reinterpret_cast<std::intptr_t>(file));
    // Polling rather than a blocking lock: a copy of the program that hangs while holding
    // the lock must not freeze this one for good.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (tryLock(file))
            return lock;
        const DWORD code = ::GetLastError();
        if (code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION)
            return lock;
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) {
            error = windowsError(code);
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
    // Closing the handle drops its locks.
    ::CloseHandle(handleOf(handle_));
    handle_ = invalidHandle;
}

} // namespace zav::platform
