// What a journal may name: one name for a clip, a whole path for a folder; and the header
// a clip of the journal takes.
#include "journal/JournalFormat.h"

#include <algorithm>
#include <cctype>

#include "base/PathRules.h"
#include "header/ClipTitle.h"

namespace zav {
namespace {

bool isComponentSafe(std::string_view component)
{
    // Only the exact names "." and ".." are refused, as they would lead to another folder; "..a"
    // passes, and so does the empty component left by a doubled or trailing separator.
    return component != "." && component != "..";
}

bool isWholePosixFolder(std::string_view folder)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    // Each pass checks the text up to the next '/' or the end. "/a/../b" passes "a" and fails at
    // "..", while "/" alone has one empty component and is accepted.
    for (std::size_t start = 1; start <= folder.size();) {
        const std::size_t end = std::min(folder.find('/', start), folder.size());
        if (!isComponentSafe(folder.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

bool isWindowsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A drive's path ("C:\...") or a share's ("\\server\share\..."), with no "." or "..".
bool isWholeWindowsFolder(std::string_view folder)
{
    const bool drive = folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
                       isWindowsSeparator(folder[2]);
    const bool share = folder.size() >= 3 && isWindowsSeparator(folder[0]) && isWindowsSeparator(folder[1]);
    if (!drive && !share)
        return false;
    // Starts after "C:\" or after a share's two leading separators, so the drive's own colon is
    // not seen by the test below, which refuses a colon in any component.
    for (std::size_t start = drive ? 3 : 2; start <= folder.size();) {
        std::size_t end = start;
        while (end < folder.size() && !isWindowsSeparator(folder[end]))
            ++end;
        const std::string_view component = folder.substr(start, end - start);
        if (!isComponentSafe(component) || component.find(':') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// The title comes from the path the clip has under its ZAV name. The size is ClipSize as it
// stands, which takeClipFields sets to 0 for an unmeasured clip.
HeaderBytes JournalClip::newHeader() const
{
    return clipHeaderOf(PathRules::host(), static_cast<std::int64_t>(ClipSize), ZavPath);
}

bool isOneName(std::string_view name)
{
    const bool windows = platform::hostPathFlavour() == platform::PathFlavour::Windows;
    // The lengths are given because a view made from the literal alone would end before the NUL,
    // and a name holding one would pass.
    const std::string_view notInAName = windows ? std::string_view("/\\:\0", 4) : std::string_view("/\0", 2);
    return !name.empty() && isComponentSafe(name) && name.find_first_of(notInAName) == std::string_view::npos;
}

bool isWholeFolder(std::string_view folder)
{
    // Tested once here for both path styles, as neither of the two checks looks for a NUL.
    if (folder.find('\0') != std::string_view::npos)
        return false;
    return platform::hostPathFlavour() == platform::PathFlavour::Windows ? isWholeWindowsFolder(folder)
                                                                         : isWholePosixFolder(folder);
}

} // namespace zav
