// Terminal detection on POSIX hosts.
#include "platform/Terminal.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace zav::platform {

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

bool standardErrorClearsLines()
{
    // A terminal that names no type is taken to be as plain as a dumb one.
    const char* type = std::getenv("TERM");
    return type && *type && std::strcmp(type, "dumb") != 0;
}

} // namespace zav::platform
