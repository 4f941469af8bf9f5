// Reading a drop as DROPFILES lays it out: the header, then at pFiles the names one after
// another, each ending in a null, and a null after the last; UTF-16 when fWide is set,
// the ANSI code page otherwise. Nothing is read beyond the block's own size.
#include "widgets/win32/Win32Drop.h"

#include <cstring>
#include <string_view>

#include "platform/win32/WideText.h"

namespace zav::widgets {
namespace {

// The names from `bytes` on, up to `end`; nothing when they do not end before it.
template <typename Unit> std::optional<std::vector<std::basic_string<Unit>>> namesIn(const char* bytes, const char* end)
{
    std::vector<std::basic_string<Unit>> names;
    std::basic_string<Unit> name;
    for (; end - bytes >= static_cast<std::ptrdiff_t>(sizeof(Unit)); bytes += sizeof(Unit)) {
        Unit unit;
        std::memcpy(&unit, bytes, sizeof unit);
        if (unit != 0) {
            name.push_back(unit);
        } else if (name.empty()) {
            return names;
        } else {
            names.push_back(std::move(name));
            name.clear();
        }
    }
    return std::nullopt;
}

std::string utf8FromAnsi(const std::string& name)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return platform::utf8FromWide(wide);
}

std::optional<std::vector<std::string>> pathsIn(const char* bytes, std::size_t size, const DROPFILES& header)
{
    if (header.pFiles < sizeof(DROPFILES) || header.pFiles > size)
        return std::nullopt;
    std::vector<std::string> paths;
    if (header.fWide) {
        const auto names = namesIn<wchar_t>(bytes + header.pFiles, bytes + size);
        if (!names)
            return std::nullopt;
        for (const std::wstring& name : *names)
            paths.push_back(platform::utf8FromWide(name));
    } else {
        const auto names = namesIn<char>(bytes + header.pFiles, bytes + size);
        if (!names)
            return std::nullopt;
        for (const std::string& name : *names)
            paths.push_back(utf8FromAnsi(name));
    }
    return paths;
}

std::optional<DroppedFiles> readDrop(HWND window, HDROP drop, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(GlobalLock(drop));
    if (!bytes)
        return std::nullopt;
    DROPFILES header;
    std::memcpy(&header, bytes, sizeof header);
    std::optional<std::vector<std::string>> paths = pathsIn(bytes, size, header);
    GlobalUnlock(drop);
    if (!paths)
        return std::nullopt;
    DroppedFiles dropped{header.pt, std::move(*paths)};
    // Dropped on the frame or caption, the point is the screen's.
    if (header.fNC)
        ScreenToClient(window, &dropped.at);
    return dropped;
}

} // namespace

std::optional<DroppedFiles> takeDroppedFiles(HWND window, HDROP drop)
{
    // A handle that is no block of this program's has no size here; it is not this
    // program's to give back either.
    const SIZE_T size = drop ? GlobalSize(drop) : 0;
    if (size == 0)
        return std::nullopt;
    std::optional<DroppedFiles> dropped;
    if (size >= sizeof(DROPFILES))
        dropped = readDrop(window, drop, size);
    DragFinish(drop);
    return dropped;
}

} // namespace zav::widgets
