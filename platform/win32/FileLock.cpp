// The advisory lock on Windows: LockFileEx on a lock file that is never replaced (a
// lock on the store itself would stand in the way of replacing it).
#include "platform/FileLockFile.h"

#include "platform/win32/LongPath.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

namespace zav::platform::lockfile {
namespace {

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::intptr_t open(const std::string& path, std::error_code& error)
{
    // Sharing everything: it is the byte-range lock, not the open, that excludes other holders.
    const HANDLE file = ::CreateFileW(win32Path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = lastWindowsError();
        return InvalidHandle;
    }
    return reinterpret_cast<std::intptr_t>(file);
}

Attempt tryLock(std::intptr_t handle, std::error_code& error)
{
    OVERLAPPED whole{};
    if (::LockFileEx(handleOf(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                     &whole))
        return Attempt::Held;
    const DWORD code = ::GetLastError();
    if (code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION)
        return Attempt::Held;
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        return Attempt::Busy;
    error = windowsError(code);
    return Attempt::Failed;
}

void close(std::intptr_t handle)
{
    // Closing the handle drops its locks.
    ::CloseHandle(handleOf(handle));
}

} // namespace zav::platform::lockfile
