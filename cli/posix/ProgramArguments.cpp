// On POSIX hosts the arguments are the bytes the shell passed, names included.
#include "cli/ProgramArguments.h"

namespace zav::cli {

std::vector<std::string> programArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace zav::cli
