// A folder's names as a listing gives them, and what stands at each.
#include "platform/win32/FolderListing.h"

#include "platform/win32/FileStatusFrom.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileServices.h"
#include "platform/win32/WindowsApi.h"

namespace zav::platform {
namespace {

std::wstring wideFolderPattern(const std::string& folder)
{
    std::wstring pattern = win32Path(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    return pattern + L'*';
}

// What a folder listing says an entry is, a link not followed.
PathKind listedKindOf(const WIN32_FIND_DATAW& found)
{
    return kindOf(found.dwFileAttributes, true);
}

} // namespace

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

std::error_code Win32FileServices::forEachName(const std::string& folder, const EachName& each)
{
    return listFolder(folder, each);
}

} // namespace zav::platform
