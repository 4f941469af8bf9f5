// Terminal detection on Windows: a console answers GetConsoleMode, a pipe or a file does not.
#include "platform/Terminal.h"

#include "platform/win32/WindowsApi.h"

namespace zav::platform {

bool standardErrorIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool standardErrorClearsLines()
{
    // A console shows escape codes as text unless it was asked to take them; the
    // program leaves the console's mode as it found it.
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0 &&
           (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

} // namespace zav::platform
