// The file services on Windows: looks, opens, reads and writes, replacing and removing,
// folders made and synced, and whether a file can be written. Also names
// hostFileServices().
#include "platform/win32/Win32FileServices.h"

#include "platform/win32/FileStatusFrom.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/OpenHandle.h"
#include "platform/win32/WideText.h"

#include <algorithm>

namespace zav::platform {
namespace {

// ReadFile and WriteFile take a DWORD count; larger transfers go in pieces.
constexpr std::size_t largestTransfer = 1u << 30;

// A file that is a reparse point (a symbolic link or junction) is never written through.
std::error_code refuseReparsePoint(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return lastWindowsError();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::make_error_code(std::errc::is_a_directory);
    return {};
}

// Why an open failed. Some file systems (and Wine) say only "not found" for a name too
// long to exist; a name over the longest any Windows file system takes is the reason then.
std::error_code openError(const std::string& path)
{
    const DWORD code = ::GetLastError();
    const std::wstring wide = wideFromUtf8(path);
    const std::size_t nameStart = wide.find_last_of(L"\\/:");
    const std::size_t nameLength = nameStart == std::wstring::npos ? wide.size() : wide.size() - nameStart - 1;
    if ((isMissing(code) || code == ERROR_FILENAME_EXCED_RANGE) && nameLength > longestNameAnywhere)
        return std::make_error_code(std::errc::filename_too_long);
    return windowsError(code);
}

} // namespace

FileStatus Win32FileServices::statusOf(const std::string& path, Links links)
{
    const bool linksShown = links == Links::DontFollow;
    // No data access is asked for, so no other program's sharing mode stands in the way.
    const HANDLE handle = openHandle(path, FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | (linksShown ? FILE_FLAG_OPEN_REPARSE_POINT : 0));
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        return isMissing(code) ? FileStatus{} : statusFromAttributes(path, linksShown);
    }
    const FileStatus status = statusOfHandle(handle, linksShown);
    ::CloseHandle(handle);
    return status;
}

ExclusiveSize Win32FileServices::exclusiveSizeOf(const std::string& path)
{
    // No sharing granted: the open fails while any other program has the file open.
    const HANDLE handle = openHandle(path, GENERIC_READ, 0, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) {
        const std::error_code error = lastWindowsError();
        // A folder cannot be opened so, and nothing at all is no failure: the kind says it.
        ExclusiveSize probe{statusOf(path, Links::Follow), {}};
        if (probe.Status.Kind != PathKind::Directory && (probe.Status.Kind != PathKind::Missing || probe.Status.Error))
            probe.Error = error;
        return probe;
    }
    ExclusiveSize result{statusOfHandle(handle, false), {}};
    result.Error = result.Status.Error;
    ::CloseHandle(handle);
    return result;
}

FileHandle Win32FileServices::open(const std::string& path, OpenMode mode, std::error_code& error)
{
    error.clear();
    HANDLE handle = INVALID_HANDLE_VALUE;
    switch (mode) {
    case OpenMode::SharedRead:
        // A folder opens too, as on POSIX hosts; reading it then fails with is_a_directory.
        handle = openHandle(path, GENERIC_READ, shareReadWrite, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        break;
    case OpenMode::ReadItself:
        handle = openHandle(path, GENERIC_READ, shareReadWrite, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
        break;
    case OpenMode::ExistingForWrite:
        // OPEN_EXISTING never shortens the file: a header's tail beyond its record stays.
        handle = openHandle(path, GENERIC_WRITE, shareReadWrite, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
        break;
    case OpenMode::CreateNew:
        handle =
            openHandle(path, GENERIC_READ | GENERIC_WRITE, shareReadWrite, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
        break;
    case OpenMode::Rewrite:
        handle = openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS,
                            FILE_FLAG_OPEN_REPARSE_POINT);
        break;
    case OpenMode::CreatePrivate:
        // The per-user folders it is used in are the user's own by their access lists.
        handle =
            openHandle(path, GENERIC_READ | GENERIC_WRITE, shareReadWrite, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
        break;
    case OpenMode::Append:
        // Without FILE_WRITE_DATA every write goes to the file's end.
        handle = openHandle(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, shareReadWrite, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT);
        break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error = openError(path);
        return InvalidHandle;
    }
    if (mode != OpenMode::SharedRead)
        error = refuseReparsePoint(handle);
    if (error) {
        ::CloseHandle(handle);
        return InvalidHandle;
    }
    return fileHandleOf(handle);
}

FileStatus Win32FileServices::statusOf(FileHandle file)
{
    return statusOfHandle(handleOf(file), true);
}

std::error_code Win32FileServices::seek(FileHandle file, std::uint64_t offset)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(handleOf(file), at, nullptr, FILE_BEGIN) ? std::error_code{} : lastWindowsError();
}

std::size_t Win32FileServices::read(FileHandle file, void* buffer, std::size_t count, std::error_code& error)
{
    error.clear();
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(count - done, largestTransfer));
        if (!::ReadFile(handleOf(file), bytes + done, wanted, &got, nullptr)) {
            error = lastWindowsError();
            if (statusOfHandle(handleOf(file), false).Kind == PathKind::Directory)
                error = std::make_error_code(std::errc::is_a_directory);
            break;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::size_t Win32FileServices::write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error)
{
    error.clear();
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD put = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(count - done, largestTransfer));
        if (!::WriteFile(handleOf(file), bytes + done, wanted, &put, nullptr)) {
            error = lastWindowsError();
            break;
        }
        if (put == 0)
            break;
        done += put;
    }
    return done;
}

std::error_code Win32FileServices::flush(FileHandle file)
{
    return ::FlushFileBuffers(handleOf(file)) ? std::error_code{} : lastWindowsError();
}

std::error_code Win32FileServices::close(FileHandle file)
{
    return ::CloseHandle(handleOf(file)) ? std::error_code{} : lastWindowsError();
}

std::error_code Win32FileServices::replace(const std::string& from, const std::string& to)
{
    if (::MoveFileExW(win32Path(from).c_str(), win32Path(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return lastWindowsError();
}

std::error_code Win32FileServices::remove(const std::string& path)
{
    return ::DeleteFileW(win32Path(path).c_str()) ? std::error_code{} : lastWindowsError();
}

// The access asked for is left to the folders' access lists, which make the per-user
// folders the user's own.
std::error_code Win32FileServices::createDirectories(const std::string& path, FolderAccess access)
{
    // The missing folders from the outermost in; one that appears meanwhile is no failure.
    const FileStatus status = statusOf(path, Links::Follow);
    if (status.Kind == PathKind::Directory)
        return {};
    if (status.Kind != PathKind::Missing)
        return status.Error ? status.Error : std::make_error_code(std::errc::not_a_directory);
    const std::size_t parentEnd = path.find_last_of("\\/");
    if (parentEnd != std::string::npos && parentEnd > 0)
        if (const std::error_code error = createDirectories(path.substr(0, parentEnd), access))
            return error;
    if (::CreateDirectoryW(win32Path(path).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return {};
    return lastWindowsError();
}

// Each header is flushed before its close and each rename written through, so there
// is nothing left to sync here.
std::error_code Win32FileServices::syncFileSystem(FileHandle)
{
    return {};
}

bool Win32FileServices::syncsWholeFileSystem(FileHandle)
{
    return false;
}

std::error_code Win32FileServices::checkWritable(const std::string& path)
{
    std::error_code error;
    const FileHandle file = open(path, OpenMode::ExistingForWrite, error);
    if (file != InvalidHandle)
        close(file);
    return error;
}

// A folder flushes only when opened for writing, which some file systems refuse; then
// its new names go with the flush of their files.
std::error_code Win32FileServices::syncFolder(const std::string& folder)
{
    const HANDLE handle = openHandle(folderPathOf(folder), GENERIC_READ | GENERIC_WRITE, shareAll, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    const std::error_code error = ::FlushFileBuffers(handle) ? std::error_code{} : lastWindowsError();
    ::CloseHandle(handle);
    return error;
}

FileServices& hostFileServices()
{
    static Win32FileServices services;
    return services;
}

} // namespace zav::platform
