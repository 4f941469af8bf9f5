// The holding process on POSIX hosts: a forked child with the file open.
#include "support/HeldOpen.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zav::testing {

HeldOpen::HeldOpen(const std::string& path, Sharing)
{
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    child_ = child;
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(path.c_str(), O_RDONLY);
        char signal = fd >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &signal, 1);
        (void)!::read(release[0], &signal, 1); // returns once the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char signal = 'n';
    const bool opened = ::read(ready[0], &signal, 1) == 1 && signal == 'y';
    ::close(ready[0]);
    if (!opened)
        throw std::runtime_error("the other process could not open " + path);
}

HeldOpen::~HeldOpen()
{
    ::close(static_cast<int>(release_));
    ::waitpid(static_cast<pid_t>(child_), nullptr, 0);
}

} // namespace zav::testing
