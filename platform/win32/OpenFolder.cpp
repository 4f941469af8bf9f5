// Folders held open while a walk lists them and works in them; a subfolder is opened by
// its path below its parent's, never through a link.
#include "platform/win32/FileStatusFrom.h"
#include "platform/win32/FolderListing.h"
#include "platform/win32/OpenHandle.h"
#include "platform/win32/Win32FileServices.h"
#include "platform/win32/WideText.h"

namespace zav::platform {
namespace {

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

} // namespace

FileHandle Win32FileServices::openFolder(const std::string& path, std::error_code& error)
{
    return fileHandleOf(openFolderHandle(folderPathOf(path), true, error));
}

FileHandle Win32FileServices::openFolderIn(FileHandle, const std::string& path, std::string_view,
                                           std::error_code& error)
{
    return fileHandleOf(openFolderHandle(path, false, error));
}

void Win32FileServices::closeFolder(FileHandle folder)
{
    ::CloseHandle(handleOf(folder));
}

// Listed by its path, which the held handle keeps leading to this folder.
// A Windows listing names no file ids: each entry's identity is left unknown.
std::error_code Win32FileServices::forEachEntry(FileHandle, const std::string& path, const EachEntry& each)
{
    return listFolder(path, [&each](std::string_view name, PathKind kind) { each(name, kind, FileIdentity{}); });
}

} // namespace zav::platform
