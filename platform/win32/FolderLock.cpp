// The folder lock: a mutex named after the folder's identity (its volume and file index),
// not a file on the card: held by a thread, it is freed should the program end.
#include "platform/win32/FileStatusFrom.h"
#include "platform/win32/OpenHandle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileServices.h"

namespace zav::platform {
namespace {

// Waits for the folder's mutex, a short while at a time, so that the wait can be given up.
// A run that ended while holding it leaves it abandoned, and so free.
std::error_code waitForMutex(HANDLE mutex, const std::string& folder, const FolderWait& wait)
{
    DWORD waited = ::WaitForSingleObject(mutex, 0);
    if (waited == WAIT_TIMEOUT && wait.AtOnce)
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    if (waited == WAIT_TIMEOUT && wait.Waiting)
        wait.Waiting(folder);
    while (waited == WAIT_TIMEOUT) {
        if (wait.GoOn && !wait.GoOn())
            return std::make_error_code(std::errc::operation_canceled);
        waited = ::WaitForSingleObject(mutex, 50);
    }
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        return {static_cast<int>(::GetLastError()), std::system_category()};
    return {};
}

} // namespace

FileHandle Win32FileServices::lockFolder(const std::string& folder, const FolderWait& wait, std::error_code& error)
{
    error.clear();
    const HANDLE handle =
        openHandle(folderPathOf(folder), FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastWindowsError();
        return InvalidHandle;
    }
    const FileStatus status = statusOfHandle(handle, false);
    ::CloseHandle(handle);
    if (status.Error) {
        error = status.Error;
        return InvalidHandle;
    }
    const std::wstring name = L"Local\\ZavHdrInfo-folder-" + std::to_wstring(status.Identity.Device) + L"-" +
                              std::to_wstring(status.Identity.Node);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) {
        error = lastWindowsError();
        return InvalidHandle;
    }
    if ((error = waitForMutex(mutex, folder, wait))) {
        ::CloseHandle(mutex);
        return InvalidHandle;
    }
    return fileHandleOf(mutex);
}

bool Win32FileServices::othersWaitFor(FileHandle)
{
    return false;
}

void Win32FileServices::unlockFolder(FileHandle lock)
{
    ::ReleaseMutex(handleOf(lock));
}

} // namespace zav::platform
