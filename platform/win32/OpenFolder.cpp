// A folder held open while a walk lists it and works in it; a subfolder is opened by its
// path below its parent's, never through a link.
#include "platform/FileServices.h"
#include "platform/win32/FileStatusFrom.h"
#include "platform/win32/FolderListing.h"
#include "platform/win32/OpenHandle.h"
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

OpenFolder::OpenFolder(const std::string& path, std::error_code& error) : path_(path)
{
    handle_ = fileHandleOf(openFolderHandle(folderPathOf(path), true, error));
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

} // namespace zav::platform
