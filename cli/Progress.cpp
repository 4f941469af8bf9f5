#include "cli/Progress.h"

namespace zav::cli {
namespace {

// A run counts as long from this many items on, or once it has taken this long.
constexpr std::size_t LongRunItems = 200;
constexpr auto LongRunTime = std::chrono::seconds(1);
// Redrawing more often than this only costs time.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

} // namespace

Progress::Progress(const Console& console) : console_(console), started_(Clock::now()) {}

Progress::~Progress()
{
    finish();
}

void Progress::begin(std::string step, std::size_t total)
{
    step_ = std::move(step);
    total_ = total;
    done_ = 0;
}

void Progress::advance()
{
    ++done_;
    if (!console_.ErrIsTerminal || !runIsLong())
        return;
    if (!shown_ || done_ == total_ || Clock::now() - drawn_ >= RedrawInterval)
        draw();
}

void Progress::beforeOutput()
{
    if (console_.OutIsTerminal)
        finish();
}

void Progress::finish()
{
    if (!shown_)
        return;
    clearLine();
    console_.Err << std::flush;
    shown_ = false;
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
    // What was written so far comes before the line, where both share a terminal.
    console_.Out.flush();
    std::string line = step_ + ": " + std::to_string(done_);
    if (total_ != 0)
        line.append(1, '/').append(std::to_string(total_));
    clearLine();
    console_.Err << line << std::flush;
    shownLength_ = line.size();
    drawn_ = Clock::now();
    shown_ = true;
}

} // namespace zav::cli
