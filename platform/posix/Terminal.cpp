// Terminal detection on POSIX hosts.
#include "platform/Terminal.h"

#include <unistd.h>

namespace zav::platform {

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace zav::platform
