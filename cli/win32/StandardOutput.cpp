// Whether standard output is a terminal, on Windows: a console answers GetConsoleMode.
#include "cli/StandardOutput.h"

#include "platform/win32/WindowsApi.h"

namespace zav::cli {

bool standardOutputIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

} // namespace zav::cli
