#pragma once
// Progress of a long run, drawn on one line of standard error when that is a terminal,
// and never otherwise, so that logs and pipes get only the results.
#include <chrono>
#include <cstddef>
#include <string>

#include "cli/Console.h"

namespace zav::cli {

class Progress {
  public:
    explicit Progress(const Console& console);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Starts counting a step of the run ("writing headers") that has `total` items, or
    // an unknown number when `total` is 0: results are handed out as they are met, so a
    // walk over folders is counted as it goes rather than listed twice to know its end.
    void begin(std::string step, std::size_t total = 0);
    // Counts `more` items into the total as the walk comes to know them (a folder once
    // it is listed), so that the line reads "writing headers: 12/4097".
    void addToTotal(std::size_t more) { total_ += more; }
    void advance();
    // Takes the line away before a result is written to the same terminal.
    void beforeOutput();
    // Takes the line away before the results are printed.
    void finish();

  private:
    using Clock = std::chrono::steady_clock;

    bool runIsLong() const;
    void draw();
    // Takes the line away: the code that clears a line, or spaces over it where the
    // terminal takes no such code.
    void clearLine();

    const Console& console_;
    Clock::time_point started_;
    Clock::time_point drawn_;
    std::string step_;
    std::size_t total_ = 0;
    std::size_t done_ = 0;
    bool shown_ = false;
    std::size_t shownLength_ = 0; // of the line drawn last
};

} // namespace zav::cli
