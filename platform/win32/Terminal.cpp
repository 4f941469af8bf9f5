// Terminal detection on Windows: a console answers GetConsoleMode, a pipe or a file does not.
#include "platform/Terminal.h"

#include "platform/win32/WindowsApi.h"

namespace zav::platform {

bool standardErrorIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

} // namespace zav::platform
