#include "platform/win32/LongPath.h"

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <algorithm>
#include <vector>

namespace zav::platform {
namespace {

constexpr std::wstring_view extendedMark = L"\\\\?\\";
constexpr std::wstring_view extendedShareMark = L"\\\\?\\UNC\\";
// CreateDirectoryW stops 12 characters short of 260 (room for an 8.3 name); every
// path from this length on gets the extended form.
constexpr std::size_t longestPlainPath = 247;

bool startsWith(std::wstring_view text, std::wstring_view start)
{
    return text.substr(0, start.size()) == start;
}

bool isLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool hasDrive(std::wstring_view path)
{
    return path.size() >= 2 && isLetter(path[0]) && path[1] == L':';
}

wchar_t upper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Already in a form Windows does not normalise: \\?\ or a device's \\.\.
bool isMarked(std::wstring_view path)
{
    return startsWith(path, extendedMark) || startsWith(path, L"\\\\.\\");
}

// How long the root of an absolute path is: "C:", or "\\server\share".
std::size_t rootLength(std::wstring_view path)
{
    if (hasDrive(path))
        return 2;
    // \\server\share: the root ends before the separator after the share's name.
    std::size_t end = path.find(L'\\', 2);
    end = end == std::wstring_view::npos ? path.size() : path.find(L'\\', end + 1);
    return end == std::wstring_view::npos ? path.size() : end;
}

// `root` followed by the names of `rest`, "." and ".." resolved.
std::wstring joinNormalised(std::wstring_view root, std::wstring_view rest)
{
    std::vector<std::wstring_view> names;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(L'\\'), rest.size());
        const std::wstring_view name = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (name == L"..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != L".") {
            names.push_back(name);
        }
    }
    std::wstring full(root);
    for (const std::wstring_view name : names) {
        full += L'\\';
        full += name;
    }
    return names.empty() ? full + L'\\' : full;
}

} // namespace

std::wstring currentFolder()
{
    std::wstring folder(MAX_PATH, L'\0');
    DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length >= folder.size()) {
        folder.resize(length);
        length = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    }
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}

std::wstring fullPathOf(std::wstring_view given, std::wstring_view currentFolder)
{
    if (isMarked(given))
        return std::wstring(given);
    std::wstring path(given);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // Windows drops the last name's trailing dots and spaces (but not from "." or "..").
    if (!path.empty() && path.back() != L'\\') {
        const std::size_t nameStart = path.find_last_of(L"\\:") + 1;
        const std::wstring_view name = std::wstring_view(path).substr(nameStart);
        if (name != L"." && name != L"..") {
            const std::size_t kept = path.find_last_not_of(L". ");
            path.resize(kept == std::wstring::npos || kept < nameStart ? nameStart : kept + 1);
        }
    }
    std::wstring current(currentFolder);
    std::replace(current.begin(), current.end(), L'/', L'\\');
    if (startsWith(path, L"\\\\")) {
        const std::size_t root = rootLength(path);
        return joinNormalised(std::wstring_view(path).substr(0, root), std::wstring_view(path).substr(root));
    }
    if (hasDrive(path)) {
        const std::wstring_view rest = std::wstring_view(path).substr(2);
        // "C:name" is relative to drive C's current folder, known only when it is the current drive.
        if ((rest.empty() || rest.front() != L'\\') && hasDrive(current) && upper(current[0]) == upper(path[0]))
            return fullPathOf(current + L'\\' + std::wstring(rest), {});
        return joinNormalised(std::wstring(1, upper(path[0])) + L':', rest);
    }
    const std::size_t currentRoot = rootLength(current);
    if (!path.empty() && path.front() == L'\\')
        return joinNormalised(std::wstring_view(current).substr(0, currentRoot), path);
    return joinNormalised(std::wstring_view(current).substr(0, currentRoot),
                          current.substr(currentRoot) + L'\\' + path);
}

std::wstring extendedLengthPathOf(std::wstring_view path, std::wstring_view currentFolder)
{
    const std::wstring full = fullPathOf(path, currentFolder);
    if (isMarked(full))
        return full;
    if (startsWith(full, L"\\\\"))
        return std::wstring(extendedShareMark) + full.substr(2);
    return std::wstring(extendedMark) + full;
}

std::wstring win32Path(const std::string& path)
{
    std::wstring wide = wideFromUtf8(path);
    const bool absolute = startsWith(wide, L"\\\\") || startsWith(wide, L"//") ||
                          (hasDrive(wide) && wide.size() > 2 && (wide[2] == L'\\' || wide[2] == L'/'));
    // Normalising never lengthens an absolute path, so a short one needs nothing more.
    if (isMarked(wide) || (absolute && wide.size() <= longestPlainPath))
        return wide;
    const std::wstring current = currentFolder();
    if (current.empty())
        return wide;
    const std::wstring full = fullPathOf(wide, current);
    // Windows measures the path as given as well as resolved.
    return std::max(wide.size(), full.size()) > longestPlainPath ? extendedLengthPathOf(full, {}) : wide;
}

} // namespace zav::platform
