// What Windows tells of a folder's file system: the room left on it, the longest name it
// takes, and whether it keeps its files' numbers.
#include "platform/win32/LongPath.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileServices.h"
#include "platform/win32/WindowsApi.h"

namespace zav::platform {
namespace {

// The longest name the folder's file system takes, in UTF-16 units (255 on NTFS and FAT).
std::size_t maximumNameLength(const std::string& folder)
{
    wchar_t root[MAX_PATH];
    DWORD longest = 0;
    if (::GetVolumePathNameW(win32Path(folder).c_str(), root, MAX_PATH) &&
        ::GetVolumeInformationW(root, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) && longest > 0)
        return longest;
    return longestNameAnywhere;
}

} // namespace

FileServices::SpaceLeft Win32FileServices::spaceLeftIn(const std::string& folder)
{
    SpaceLeft space;
    const std::wstring where = win32Path(folderPathOf(folder));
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

std::error_code Win32FileServices::checkCreatable(const std::string& folder, std::string_view name)
{
    const std::string where = folderPathOf(folder);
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

// File ids last on NTFS and ReFS; FAT and exFAT number a file by where its entry
// lies, and other file systems are not taken at their word.
bool Win32FileServices::identitiesEndure(const std::string& folder)
{
    wchar_t root[MAX_PATH];
    wchar_t name[MAX_PATH + 1];
    if (!::GetVolumePathNameW(win32Path(folderPathOf(folder)).c_str(), root, MAX_PATH) ||
        !::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        return false;
    const std::wstring_view type = name;
    return type == L"NTFS" || type == L"ReFS";
}

} // namespace zav::platform
