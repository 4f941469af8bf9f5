// Standard streams on POSIX hosts: a terminal takes the same UTF-8 bytes as a file or a pipe.
#include "cli/StandardOutput.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace zav::cli {

const char* outputNote()
{
    return "Results go to standard output, errors and progress to standard error. Names are\n"
           "written as the file system spells them, their control characters escaped.";
}

bool standardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

bool standardOutputIsPipe()
{
    struct stat out {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISFIFO(out.st_mode);
}

void keepGoingWhenOutputCloses()
{
    // A write into a pipe nobody reads then fails with EPIPE instead of ending the program.
    ::signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<StreamWriter> standardStreamWriter(StandardStream stream)
{
    return std::make_unique<ByteWriter>(stream);
}

} // namespace zav::cli
