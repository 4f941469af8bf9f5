#pragma once
// Windows takes a path of up to 259 characters as it is; a longer one only in its
// extended-length form: absolute, already normalised (Windows then changes nothing in
// it), and marked by \\?\ (\\?\UNC\ for a path on a share).
#include <cstddef>
#include <string>
#include <string_view>

namespace zav::platform {

// NTFS, FAT and exFAT all stop at 255 UTF-16 units for one name.
inline constexpr std::size_t longestNameAnywhere = 255;

// The process's current folder, or nothing when Windows does not say.
std::wstring currentFolder();

// The absolute, normalised form of `path` ('/' turned '\', "." and ".." and doubled
// separators resolved, the last name's trailing dots and spaces dropped, as Windows
// does), a relative path taken from `currentFolder`; a path already marked \\?\ or
// \\.\ is given back as it is.
std::wstring fullPathOf(std::wstring_view path, std::wstring_view currentFolder);

// fullPathOf(), marked as an extended-length path.
std::wstring extendedLengthPathOf(std::wstring_view path, std::wstring_view currentFolder);

// The UTF-8 path as the W file functions take it: as it is while short enough for any
// of them, else in its extended-length form from the process's current folder.
std::wstring win32Path(const std::string& path);

} // namespace zav::platform
