#include "widgets/ProgressRun.h"

#include <climits>

#include "platform/StopSignals.h"
#include "widgets/Application.h"

namespace zav::widgets {
namespace {

// The dialog counts in int, so a larger count is capped rather than converted to a wrong number.
int shownCount(std::size_t count)
{
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

} // namespace

ProgressRun::ProgressRun(std::size_t count, std::chrono::milliseconds delay, std::string text)
    : count_(count), delay_(delay), text_(std::move(text))
{
}

// The dialog goes away however the steps end, an error in one included.
ProgressRun::~ProgressRun()
{
    if (shown_)
        Application().ProgressDialog().Hide();
}

bool ProgressRun::advance(std::size_t done)
{
    done_ = done;
    TApplication& application = Application();
    if (!shown_ && done < count_ && std::chrono::steady_clock::now() - start_ >= delay_) {
        application.ProgressDialog().Show(application.Title(), text_, shownCount(done), shownCount(count_));
        shown_ = true;
    }
    // A request to end the program (a session logging out, a system going down) is the
    // user's Cancel: the work in hand ends between two steps, and nothing is left half done.
    if (platform::stopSignal() != 0)
        return false;
    return !shown_ || application.ProgressDialog().Update(shownCount(done));
}

void ProgressRun::say(std::string text)
{
    text_ = std::move(text);
    TApplication& application = Application();
    // Update takes only a count, so a new text needs the dialog shown afresh.
    if (shown_)
        application.ProgressDialog().Hide();
    application.ProgressDialog().Show(application.Title(), text_, shownCount(done_), shownCount(count_));
    shown_ = true;
}

std::size_t runWithProgress(std::size_t count, std::chrono::milliseconds delay, const std::string& text,
                            const std::function<void(std::size_t)>& step)
{
    ProgressRun progress(count, delay, text);
    std::size_t done = 0;
    while (done < count) {
        // The step gets the old value and done then includes it: a cancel after step(1) returns 2.
        step(done++);
        if (!progress.advance(done))
            break;
    }
    return done;
}

} // namespace zav::widgets
