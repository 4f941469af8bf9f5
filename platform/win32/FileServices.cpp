// File services on Windows, through the W functions so that any name opens whatever the
// ANSI code page, and each path in the form that opens at any length (win32Path).
// Sharing modes do here what Linux needs leases for: the size probe grants no sharing,
// so a clip another program holds open cannot be measured. Names compare without
// regard to case because NTFS does so itself.
#include "platform/FileServices.h"

#include "platform/win32/LongPath.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <algorithm>

namespace zav::platform {
namespace {

// Waits for the folder's mutex, a short while at a time, so that the wait can be given up.
// A run that ended while holding it leaves it abandoned, and so free.
std::error_code waitForMutex(HANDLE mutex, const std::string& folder, const FolderWait& wait)
{
    DWORD waited = ::WaitForSingleObject(mutex, 0);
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

constexpr DWORD shareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile take a DWORD count; larger transfers go in pieces.
constexpr std::size_t largestTransfer = 1u << 30;
// NTFS, FAT and exFAT all stop at 255 UTF-16 units for one name.
constexpr std::size_t longestNameAnywhere = 255;

HANDLE handleOf(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

FileHandle fileHandleOf(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? InvalidHandle : reinterpret_cast<FileHandle>(handle);
}

HANDLE openHandle(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0)
{
    return ::CreateFileW(win32Path(path).c_str(), access, share, nullptr, disposition, flags | FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

bool isMissing(DWORD code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
           code == ERROR_BAD_NETPATH || code == ERROR_INVALID_DRIVE;
}

PathKind kindOf(DWORD attributes, bool linksShown)
{
    if (linksShown && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return PathKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Directory : PathKind::File;
}

// What a folder listing says an entry is, a link not followed.
PathKind listedKindOf(const WIN32_FIND_DATAW& found)
{
    return kindOf(found.dwFileAttributes, true);
}

FileStatus statusOfHandle(HANDLE handle, bool linksShown)
{
    FileStatus status;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        status.Error = lastWindowsError();
        return status;
    }
    status.Kind = ::GetFileType(handle) == FILE_TYPE_DISK ? kindOf(info.dwFileAttributes, linksShown) : PathKind::Other;
    status.Size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    status.LinkCount = info.nNumberOfLinks;
    status.Identity = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    status.ModifiedTime = static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                                    info.ftLastWriteTime.dwLowDateTime);
    return status;
}

// What the attributes alone say, for a path that cannot be opened even to look at it.
FileStatus statusFromAttributes(const std::string& path, bool linksShown)
{
    FileStatus status;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(win32Path(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = ::GetLastError();
        if (!isMissing(code))
            status.Error = windowsError(code);
        return status;
    }
    status.Kind = kindOf(data.dwFileAttributes, linksShown);
    status.Size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    status.LinkCount = 1;
    return status;
}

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

std::wstring wideFolderPattern(const std::string& folder)
{
    std::wstring pattern = win32Path(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    return pattern + L'*';
}

std::error_code listFolder(const std::string& folder, const FileServices::EachName& each)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(wideFolderPattern(folder).c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? std::error_code{} : windowsError(code);
    }
    std::error_code error;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            each(utf8FromWide(name), listedKindOf(found));
    } while (::FindNextFileW(search, &found));
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        error = lastWindowsError();
    ::FindClose(search);
    return error;
}

// A folder held open for a walk. Others are granted no FILE_SHARE_DELETE, so while it is
// held it cannot be renamed, removed or replaced by a junction; as a walk holds each
// folder above it too, its path keeps leading to it. With `linksFollowed` false a reparse
// point (a link or junction) is opened itself, and refused.
HANDLE openFolderHandle(const std::string& path, bool linksFollowed, std::error_code& error)
{
    const HANDLE handle = openHandle(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, shareReadWrite, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | (linksFollowed ? 0 : FILE_FLAG_OPEN_REPARSE_POINT));
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastWindowsError();
        // Some hosts (Wine) cannot open a link to a folder itself; the reason is told apart
        // for the report.
        const DWORD attributes = ::GetFileAttributesW(wideFromUtf8(path).c_str());
        if (!linksFollowed && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return handle;
    }
    const FileStatus status = statusOfHandle(handle, !linksFollowed);
    error = status.Error                         ? status.Error
            : status.Kind == PathKind::Link      ? std::make_error_code(std::errc::too_many_symbolic_link_levels)
            : status.Kind != PathKind::Directory ? std::make_error_code(std::errc::not_a_directory)
                                                 : std::error_code{};
    if (!error)
        return handle;
    ::CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
}

class Win32FileServices final : public FileServices {
  public:
    FileStatus statusOf(const std::string& path, Links links) override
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

    ExclusiveSize exclusiveSizeOf(const std::string& path) override
    {
        // No sharing granted: the open fails while any other program has the file open.
        const HANDLE handle = openHandle(path, GENERIC_READ, 0, OPEN_EXISTING);
        if (handle == INVALID_HANDLE_VALUE) {
            const std::error_code error = lastWindowsError();
            // A folder cannot be opened so, and nothing at all is no failure: the kind says it.
            ExclusiveSize probe{statusOf(path, Links::Follow), {}};
            if (probe.Status.Kind != PathKind::Directory &&
                (probe.Status.Kind != PathKind::Missing || probe.Status.Error))
                probe.Error = error;
            return probe;
        }
        ExclusiveSize result{statusOfHandle(handle, false), {}};
        result.Error = result.Status.Error;
        ::CloseHandle(handle);
        return result;
    }

    FileHandle open(const std::string& path, OpenMode mode, std::error_code& error) override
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
            handle = openHandle(path, GENERIC_READ | GENERIC_WRITE, shareReadWrite, CREATE_NEW,
                                FILE_FLAG_OPEN_REPARSE_POINT);
            break;
        case OpenMode::Rewrite:
            handle = openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS,
                                FILE_FLAG_OPEN_REPARSE_POINT);
            break;
        case OpenMode::CreatePrivate:
            // The per-user folders it is used in are the user's own by their access lists.
            handle = openHandle(path, GENERIC_READ | GENERIC_WRITE, shareReadWrite, CREATE_NEW,
                                FILE_FLAG_OPEN_REPARSE_POINT);
            break;
        case OpenMode::Append:
            // Without FILE_WRITE_DATA every write goes to the file's end.
            handle = openHandle(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, shareReadWrite,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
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

    FileStatus statusOf(FileHandle file) override { return statusOfHandle(handleOf(file), true); }

    std::error_code seek(FileHandle file, std::uint64_t offset) override
    {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        return ::SetFilePointerEx(handleOf(file), at, nullptr, FILE_BEGIN) ? std::error_code{} : lastWindowsError();
    }

    std::size_t read(FileHandle file, void* buffer, std::size_t count, std::error_code& error) override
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

    std::size_t write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error) override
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

    std::error_code flush(FileHandle file) override
    {
        return ::FlushFileBuffers(handleOf(file)) ? std::error_code{} : lastWindowsError();
    }

    std::error_code close(FileHandle file) override
    {
        return ::CloseHandle(handleOf(file)) ? std::error_code{} : lastWindowsError();
    }

    std::error_code renameNoReplace(const std::string& from, const std::string& to) override
    {
        // Without MOVEFILE_REPLACE_EXISTING the move is refused when anything is at `to`;
        // MOVEFILE_WRITE_THROUGH returns once the new name is on the disk.
        if (::MoveFileExW(win32Path(from).c_str(), win32Path(to).c_str(), MOVEFILE_WRITE_THROUGH))
            return {};
        return lastWindowsError();
    }

    std::error_code replace(const std::string& from, const std::string& to) override
    {
        if (::MoveFileExW(win32Path(from).c_str(), win32Path(to).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        return lastWindowsError();
    }

    std::error_code remove(const std::string& path) override
    {
        return ::DeleteFileW(win32Path(path).c_str()) ? std::error_code{} : lastWindowsError();
    }

    // The access asked for is left to the folders' access lists, which make the per-user
    // folders the user's own.
    std::error_code createDirectories(const std::string& path, FolderAccess access) override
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

    // A mutex named after the folder's identity (its volume and file index), not a file
    // on the card: held by a thread, it is freed should the program end.
    FileHandle lockFolder(const std::string& folder, const FolderWait& wait, std::error_code& error) override
    {
        error.clear();
        const HANDLE handle = openHandle(folder.empty() ? "." : folder, FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS);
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

    // Windows cannot tell a holder that others wait: the folder goes back when the run settles.
    bool othersWaitFor(FileHandle) override { return false; }

    void unlockFolder(FileHandle lock) override { ::ReleaseMutex(handleOf(lock)); }

    // Each header is flushed before its close and each rename written through, so there
    // is nothing left to sync here.
    std::error_code syncFileSystem(FileHandle) override { return {}; }

    bool syncsWholeFileSystem(FileHandle) override { return false; }

    SpaceLeft spaceLeftIn(const std::string& folder) override
    {
        SpaceLeft space;
        const std::wstring where = win32Path(folder.empty() ? "." : folder);
        ULARGE_INTEGER available{};
        wchar_t root[MAX_PATH];
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
        if (!::GetDiskFreeSpaceExW(where.c_str(), &available, nullptr, nullptr) ||
            !::GetVolumePathNameW(where.c_str(), root, MAX_PATH) ||
            !::GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
            space.Error = lastWindowsError();
            return space;
        }
        space.Bytes = available.QuadPart;
        space.UnitSize = std::uint64_t{sectorsPerCluster} * bytesPerSector;
        return space;
    }

    std::error_code checkCreatable(const std::string& folder, std::string_view name) override
    {
        const std::string where = folder.empty() ? "." : folder;
        const FileStatus status = statusOf(where, Links::Follow);
        if (status.Error)
            return status.Error;
        if (status.Kind == PathKind::Missing)
            return std::make_error_code(std::errc::no_such_file_or_directory);
        if (status.Kind != PathKind::Directory)
            return std::make_error_code(std::errc::not_a_directory);
        if (wideFromUtf8(name).size() > maximumNameLength(where))
            return std::make_error_code(std::errc::filename_too_long);
        return {};
    }

    std::error_code checkWritable(const std::string& path) override
    {
        std::error_code error;
        const FileHandle file = open(path, OpenMode::ExistingForWrite, error);
        if (file != InvalidHandle)
            close(file);
        return error;
    }

    std::error_code forEachName(const std::string& folder, const EachName& each) override
    {
        return listFolder(folder, each);
    }

    std::string userConfigDirectory() override
    {
        const std::string folder = environmentFolder(L"APPDATA");
        return folder.empty() ? std::string(".") : folder;
    }
    std::string userStateDirectory() override { return environmentFolder(L"LOCALAPPDATA"); }

    // File ids last on NTFS and ReFS; FAT and exFAT number a file by where its entry
    // lies, and other file systems are not taken at their word.
    bool identitiesLast(const std::string& folder) override
    {
        wchar_t root[MAX_PATH];
        wchar_t name[MAX_PATH + 1];
        if (!::GetVolumePathNameW(win32Path(folder.empty() ? "." : folder).c_str(), root, MAX_PATH) ||
            !::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
            return false;
        const std::wstring_view type = name;
        return type == L"NTFS" || type == L"ReFS";
    }

    // A folder flushes only when opened for writing, which some file systems refuse; then
    // its new names go with the flush of their files.
    std::error_code syncFolder(const std::string& folder) override
    {
        const HANDLE handle =
            openHandle(folder, GENERIC_READ | GENERIC_WRITE, shareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (handle == INVALID_HANDLE_VALUE)
            return {};
        const std::error_code error = ::FlushFileBuffers(handle) ? std::error_code{} : lastWindowsError();
        ::CloseHandle(handle);
        return error;
    }

  private:
    static std::string environmentFolder(const wchar_t* variable)
    {
        wchar_t folder[MAX_PATH];
        const DWORD length = ::GetEnvironmentVariableW(variable, folder, MAX_PATH);
        return length > 0 && length < MAX_PATH ? utf8FromWide(std::wstring_view(folder, length)) : std::string();
    }

    // The longest name the folder's file system takes, in UTF-16 units (255 on NTFS and FAT).
    static std::size_t maximumNameLength(const std::string& folder)
    {
        wchar_t root[MAX_PATH];
        DWORD longest = 0;
        if (::GetVolumePathNameW(win32Path(folder).c_str(), root, MAX_PATH) &&
            ::GetVolumeInformationW(root, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) && longest > 0)
            return longest;
        return longestNameAnywhere;
    }
};

} // namespace

FileServices& hostFileServices()
{
    static Win32FileServices services;
    return services;
}

OpenFolder::OpenFolder(const std::string& path, std::error_code& error) : path_(path)
{
    handle_ = fileHandleOf(openFolderHandle(path.empty() ? "." : path, true, error));
}

OpenFolder::OpenFolder(const OpenFolder& parent, std::string_view name, std::error_code& error)
    : path_(parent.path_.empty() || parent.path_.back() == '\\' || parent.path_.back() == '/'
                ? parent.path_ + std::string(name)
                : parent.path_ + '\\' + std::string(name))
{
    handle_ = fileHandleOf(openFolderHandle(path_, false, error));
}

OpenFolder::~OpenFolder()
{
    if (handle_ != InvalidHandle)
        ::CloseHandle(handleOf(handle_));
}

// Listed by its path, which the held handle keeps leading to this folder.
// A Windows listing names no file ids: each entry's identity is left unknown.
std::error_code OpenFolder::forEachEntry(const EachEntry& each) const
{
    return listFolder(path_, [&each](std::string_view name, PathKind kind) { each(name, kind, FileIdentity{}); });
}

// Win32 paths are opened whole, and a held folder cannot be moved; the anchor changes
// nothing there.
FolderAnchor::FolderAnchor(const std::string&, const OpenFolder&) {}

FolderAnchor::~FolderAnchor() = default;

} // namespace zav::platform
