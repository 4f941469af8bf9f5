// The console's Ctrl+C, Ctrl+Break, close, log-off and shut-down events, noted as the
// signals a POSIX program would get; a second Ctrl+C or Ctrl+Break ends the program as it
// would have without us.
#include "platform/StopSignals.h"

#include <atomic>

#include "platform/win32/WindowsApi.h"

namespace zav::platform {
namespace {

std::atomic<int> noted{0};

int signalOf(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return 2;
    case CTRL_CLOSE_EVENT:
        return 1;
    default:
        return 15;
    }
}

BOOL WINAPI note(DWORD event)
{
    int none = 0;
    if (!noted.compare_exchange_strong(none, signalOf(event)) && event <= CTRL_BREAK_EVENT)
        return FALSE; // the second: handled as it would have been
    // For a close, log-off or shut-down Windows ends the program when the handler
    // returns: it waits here (the system allows a few seconds) for the run to settle.
    if (event > CTRL_BREAK_EVENT)
        ::Sleep(4000);
    return TRUE;
}

} // namespace

void watchStopSignals()
{
    ::SetConsoleCtrlHandler(note, TRUE);
}

int stopSignal()
{
    return noted.load();
}

} // namespace zav::platform
