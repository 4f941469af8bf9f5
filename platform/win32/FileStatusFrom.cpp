// What Windows says of a file, in the file services' own terms: from an open handle, or
// from the attributes alone.
#include "platform/win32/FileStatusFrom.h"

#include "platform/win32/LongPath.h"
#include "platform/win32/WideText.h"

namespace zav::platform {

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

} // namespace zav::platform
