#pragma once
// A path opened as a Windows handle, and the handle as the file services hand it out.
#include "platform/FileServices.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/WindowsApi.h"

namespace zav::platform {

inline constexpr DWORD shareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
inline constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

inline HANDLE handleOf(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

inline FileHandle fileHandleOf(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? InvalidHandle : reinterpret_cast<FileHandle>(handle);
}

inline HANDLE openHandle(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0)
{
    return ::CreateFileW(win32Path(path).c_str(), access, share, nullptr, disposition, flags | FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

} // namespace zav::platform
