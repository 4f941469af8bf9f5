/*
 * Turns the stop signal the platform reports into a yes or no and an exit status, and words the
 * waiting notice.
 */
#include "cli/StopRequests.h"

#include "cli/TextOutput.h"
#include "platform/StopSignals.h"

namespace zav::cli {

StopRequests::StopRequests()
{
    platform::watchStopSignals();
}

bool StopRequests::requested() const
{
    return platform::stopSignal() != 0;
}

int StopRequests::exitStatus() const
{
    const int signal = platform::stopSignal();
    // Signal 2 gives 130.
    return signal != 0 ? 128 + signal : 0;
}

void WaitingNotice::say(const std::string& folder)
{
    // A repeated folder returns here, leaving the progress line alone.
    if (!said_.insert(folder).second)
        return;
    const auto hold = progress_.forErrors();
    reportError(console_, folderShown(folder), "waiting for another run working in this folder (Ctrl+C stops)");
}

} // namespace zav::cli
