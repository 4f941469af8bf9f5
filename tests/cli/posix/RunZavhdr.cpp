/*
 * Runs zavhdr as a child process and returns its exit status with what it wrote. The child puts
 * its standard streams in place, then changes folder and becomes the program; the parent reads
 * until the output ends and only then waits for the exit. That order matters: a child blocked on a
 * full pipe would never exit. One runner catches the outputs through pipes, the other gives the
 * child a terminal for standard error alone.
 */
#include "cli/RunZavhdr.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zav::testing {
namespace {

// Becomes zavhdr in a child whose standard streams are already in place.
[[noreturn]] void execZavhdr(const std::vector<std::string>& arguments, const std::string& folder)
{
    std::vector<char*> argv{const_cast<char*>(ZAVHDR_PROGRAM)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    if (::chdir(folder.c_str()) == 0)
        ::execv(ZAVHDR_PROGRAM, argv.data());
    ::_exit(127);
}

void redirect(const char* path, int flags, int target)
{
    // A relative path is sought in the test's working folder, as the child has not changed folder
    // yet.
    const int fd = ::open(path, flags);
    ::dup2(fd, target);
    ::close(fd);
}

int statusOf(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1, and one that could not start zavhdr gives the 127 of
    // execZavhdr.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads both pipes to their ends at once, so that neither can fill and stall the child.
void drain(int outFd, int errFd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            throw std::runtime_error("poll");
        for (int i = 0; i < 2; ++i) {
            // A hangup sets revents too, so the read that returns 0 at the end of a pipe is
            // reached.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes it while the
                // other is still read.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ZavhdrRun runZavhdr(const std::vector<std::string>& arguments, const std::string& folder, const RunStreams& streams)
{
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        redirect(streams.Input.c_str(), O_RDONLY, STDIN_FILENO);
        if (streams.Output.empty())
            ::dup2(outPipe[1], STDOUT_FILENO);
        else
            redirect(streams.Output.c_str(), O_WRONLY, STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            ::close(fd);
        execZavhdr(arguments, folder);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ZavhdrRun run;
    // The parent's write ends must be closed by now, or the pipes would never reach their end.
    drain(outPipe[0], errPipe[0], run.Out, run.Err);
    run.Status = statusOf(child);
    return run;
}

// Out stays empty, as standard output goes to /dev/null; Err holds what reached the terminal.
ZavhdrRun runZavhdrOnTerminal(const std::vector<std::string>& arguments, const std::string& folder,
                              const std::string& term)
{
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0)
        throw std::runtime_error("forkpty");
    if (child == 0) {
        redirect("/dev/null", O_RDONLY, STDIN_FILENO);
        redirect("/dev/null", O_WRONLY, STDOUT_FILENO);
        ::setenv("TERM", term.c_str(), 1);
        execZavhdr(arguments, folder);
    }
    ZavhdrRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0)
            run.Err.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break; // EIO once the child has closed the terminal
    }
    ::close(terminal);
    run.Status = statusOf(child);
    return run;
}

} // namespace zav::testing
