// The first of SIGINT, SIGTERM and SIGHUP is noted; the handler then steps aside, so that
// a second one ends the program as it would have without us.
#include "platform/StopSignals.h"

#include <csignal>

namespace zav::platform {
namespace {

volatile std::sig_atomic_t noted = 0;

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void note(int signal)
{
    noted = signal;
    struct sigaction fallBack {};
    fallBack.sa_handler = SIG_DFL;
    for (const int each : stopSignals)
        ::sigaction(each, &fallBack, nullptr);
}

} // namespace

void watchStopSignals()
{
    struct sigaction watch {};
    watch.sa_handler = note;
    // Calls under way go on: the run looks at the note between two clips.
    watch.sa_flags = SA_RESTART;
    sigemptyset(&watch.sa_mask);
    for (const int each : stopSignals) {
        // A signal ignored by whoever started us (nohup, a background job) stays ignored.
        struct sigaction before {};
        if (::sigaction(each, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(each, &watch, nullptr);
    }
}

int stopSignal()
{
    return noted;
}

} // namespace zav::platform
