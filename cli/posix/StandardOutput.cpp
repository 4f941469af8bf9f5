// Whether standard output is a terminal, on POSIX hosts.
#include "cli/StandardOutput.h"

#include <unistd.h>

namespace zav::cli {

bool standardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

} // namespace zav::cli
