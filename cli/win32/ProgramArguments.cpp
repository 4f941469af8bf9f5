// On Windows the narrow argv holds only what the ANSI code page can spell, so the
// arguments are taken from the UTF-16 command line instead. Windows itself takes '/'
// between folders as well as '\', which the path rules alone know: each '/' becomes '\'.
#include "cli/ProgramArguments.h"

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <algorithm>
#include <shellapi.h>

namespace zav::cli {

std::vector<std::string> programArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        std::string argument = platform::utf8FromWide(wide[i]);
        if (i > 0)
            std::replace(argument.begin(), argument.end(), '/', '\\');
        arguments.push_back(std::move(argument));
    }
    ::LocalFree(wide);
    return arguments;
}

} // namespace zav::cli
