#include "cli/Progress.h"

#include "cli/TextOutput.h"

namespace zav::cli {
namespace {

// A run counts as long from this many items on, or once it has taken this long: the
// line is up within a second of the start.
constexpr std::size_t LongRunItems = 200;
constexpr auto LongRunTime = std::chrono::milliseconds(750);
// Redrawing more often than this only costs time.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);
// The mark at the line's end turns this often, whatever the run is doing.
constexpr auto TurnInterval = std::chrono::milliseconds(250);
constexpr char Marks[] = {'|', '/', '-', '\\'};

} // namespace

Progress::Progress(const Console& console) : console_(console), started_(Clock::now())
{
    if (console_.ErrIsTerminal)
        mark_ = std::thread([this] { turnMark(); });
}

Progress::~Progress()
{
    finish();
}

void Progress::begin(std::string step, std::size_t total)
{
    const std::lock_guard lock(mutex_);
    step_ = std::move(step);
    total_ = total;
    done_ = 0;
}

void Progress::addToTotal(std::size_t more)
{
    const std::lock_guard lock(mutex_);
    total_ += more;
}

void Progress::advance()
{
    const std::lock_guard lock(mutex_);
    ++done_;
    listed_.clear();
    drawIfDue(done_ == total_);
}

void Progress::at(const std::string& step, std::size_t done)
{
    const std::lock_guard lock(mutex_);
    const bool stepChanged = step != step_ || !listed_.empty();
    if (step != step_)
        step_ = step;
    done_ = done;
    listed_.clear();
    drawIfDue(stepChanged || done_ == total_);
}

void Progress::listing(const std::string& folder)
{
    const std::lock_guard lock(mutex_);
    listed_ = escapeControls(folderShown(folder));
    drawIfDue(true);
}

Progress::OutputHold::OutputHold(Progress& progress, bool clear) : progress_(progress), lock_(progress.mutex_)
{
    if (clear)
        progress_.takeLineAway();
}

// What was written comes before the line that may be drawn next, where both share a terminal.
Progress::OutputHold::~OutputHold()
{
    if (progress_.console_.OutIsTerminal)
        progress_.console_.Out.flush();
}

Progress::OutputHold Progress::forResults()
{
    return OutputHold(*this, console_.OutIsTerminal);
}

Progress::OutputHold Progress::forErrors()
{
    return OutputHold(*this, true);
}

void Progress::takeLineAway()
{
    if (!shown_)
        return;
    clearLine();
    console_.Err << std::flush;
    shown_ = false;
}

void Progress::finish()
{
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        takeLineAway();
    }
    stopMark_.notify_all();
    if (mark_.joinable())
        mark_.join();
}

// The thread of the mark: it redraws the line (taken away by output meanwhile, or not)
// with the mark turned, once the run is long.
void Progress::turnMark()
{
    std::unique_lock lock(mutex_);
    while (!stopMark_.wait_for(lock, TurnInterval, [this] { return finished_; })) {
        ++turns_;
        if (runIsLong())
            draw();
    }
}

void Progress::drawIfDue(bool now)
{
    if (finished_ || !console_.ErrIsTerminal || !runIsLong())
        return;
    if (!shown_ || now || Clock::now() - drawn_ >= RedrawInterval) {
        // What was written so far comes before the line, where both share a terminal.
        console_.Out.flush();
        draw();
    }
}

void Progress::clearLine()
{
    if (console_.ErrClearsLines)
        console_.Err << "\r\x1b[K";
    else if (shownLength_ != 0)
        console_.Err << '\r' << std::string(shownLength_, ' ') << '\r';
    shownLength_ = 0;
}

bool Progress::runIsLong() const
{
    return total_ >= LongRunItems || done_ >= LongRunItems || Clock::now() - started_ >= LongRunTime;
}

void Progress::draw()
{
    std::string line;
    if (!listed_.empty()) {
        line = "listing " + listed_;
        if (total_ != 0)
            line.append(" (").append(std::to_string(total_)).append(" clips so far)");
    } else {
        line = step_ + ": " + std::to_string(done_);
        if (total_ != 0)
            line.append(1, '/').append(std::to_string(total_));
    }
    line.append(1, ' ').append(1, Marks[turns_ % sizeof Marks]);
    clearLine();
    console_.Err << line << std::flush;
    shownLength_ = line.size();
    drawn_ = Clock::now();
    shown_ = true;
}

} // namespace zav::cli
