// The holding process on Windows: a small helper program that opens the file granting
// no sharing, says so on its standard output, and keeps it until its input closes.
#include "support/HeldOpen.h"

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"
#include "support/win32/TestPrograms.h"

#include <stdexcept>

namespace zav::testing {
namespace {

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

// Returns only once the child has reported the file open, so a test can count on it being held.
// One pipe carries that report, and the other keeps the child waiting until its writing end is
// closed.
HeldOpen::HeldOpen(const std::string& path, Sharing sharing)
{
    // Both pipes start out inheritable, and the parent's ends are taken back below. A child that
    // inherited the writing end of its own input would never see that input close.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readyRead, readyWrite, releaseRead, releaseWrite;
    if (!::CreatePipe(&readyRead, &readyWrite, &inheritable, 0))
        throw std::runtime_error("pipe");
    if (!::CreatePipe(&releaseRead, &releaseWrite, &inheritable, 0)) {
        ::CloseHandle(readyRead);
        ::CloseHandle(readyWrite);
        throw std::runtime_error("pipe");
    }
    // Only the child's ends go to the child.
    ::SetHandleInformation(readyRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(releaseWrite, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = releaseRead;
    startup.hStdOutput = readyWrite;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = quotedArgument(testProgramPath(ZAV_HOLD_OPEN_PROGRAM)) + L" " +
                               quotedArgument(platform::wideFromUtf8(path)) +
                               (sharing == Sharing::ReadWrite ? L" shared" : L"");
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line, hence the mutable buffer. Handle inheritance
    // must be on for the child to receive its pipe ends.
    const bool started =
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(readyWrite);
    ::CloseHandle(releaseRead);
    if (!started) {
        ::CloseHandle(readyRead);
        ::CloseHandle(releaseWrite);
        throw std::runtime_error("cannot start the program that holds " + path);
    }
    ::CloseHandle(process.hThread);
    child_ = reinterpret_cast<std::intptr_t>(process.hProcess);
    release_ = reinterpret_cast<std::intptr_t>(releaseWrite);
    char signal = 'n';
    DWORD got = 0;
    // The parent has closed its copy of the writing end by now, so a child that exits without a
    // word makes the read fail instead of waiting for ever.
    const bool opened = ::ReadFile(readyRead, &signal, 1, &got, nullptr) && got == 1 && signal == 'y';
    ::CloseHandle(readyRead);
    // The destructor does not run when a constructor throws, so the handles are released here. The
    // pipe is closed first to let the child go before the wait.
    if (!opened) {
        ::CloseHandle(releaseWrite);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::CloseHandle(process.hProcess);
        throw std::runtime_error("the other process could not open " + path);
    }
}

// The order matters: waiting before closing the pipe would never end, as the child waits for that
// close. Once the wait is over the process has exited and its hold on the file is gone.
HeldOpen::~HeldOpen()
{
    ::CloseHandle(handleOf(release_));
    ::WaitForSingleObject(handleOf(child_), INFINITE);
    ::CloseHandle(handleOf(child_));
}

} // namespace zav::testing
