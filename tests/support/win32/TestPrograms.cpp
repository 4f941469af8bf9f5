/*
 * Rewrites slash-rooted paths for drive Z: and quotes arguments for a command line.
 */
#include "support/win32/TestPrograms.h"

#include "platform/win32/WideText.h"

namespace zav::testing {

// /b/x.exe becomes Z:\b\x.exe; an empty path, or one without a leading slash, comes back
// unchanged.
std::wstring testProgramPath(const std::string& builtPath)
{
    std::wstring path = platform::wideFromUtf8(builtPath);
    if (path.empty() || path.front() != L'/')
        return path;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return L"Z:" + path;
}

std::wstring quotedArgument(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

} // namespace zav::testing
