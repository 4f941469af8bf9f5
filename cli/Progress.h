#pragma once
// Progress of a long run, drawn on one line of standard error when that is a terminal,
// and never otherwise, so that logs and pipes get only the results. The line says what
// the run is doing (listing a folder, looking at clips, writing headers) and how far it
// has come, and a mark at its end turns twice a second, so that a run held up in one
// slow call (a card's folder listed, its writes synced) is seen to be alive. That mark
// is drawn from a thread of its own: whatever else is written to the terminal while the
// line may be shown is written under an OutputHold.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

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
    void addToTotal(std::size_t more);
    void advance();
    // The run is at `done` items of a step that counts against the same total: a make
    // looks at each clip for its journal ("looking at clips"), then makes it.
    void at(const std::string& step, std::size_t done);
    // The walk lists a folder, which on a card can take seconds.
    void listing(const std::string& folder);

    // While it lives, nothing else draws on the terminal; the line is taken away first
    // where what is written shares its terminal.
    class OutputHold {
      public:
        ~OutputHold();
        OutputHold(const OutputHold&) = delete;
        OutputHold& operator=(const OutputHold&) = delete;

      private:
        friend class Progress;
        // Takes the line away when `clear` and it is shown.
        OutputHold(Progress& progress, bool clear);
        Progress& progress_;
        std::unique_lock<std::mutex> lock_;
    };
    // For results, written to standard output.
    [[nodiscard]] OutputHold forResults();
    // For errors and notices, written to standard error, where the line is.
    [[nodiscard]] OutputHold forErrors();

    // Takes the line away for good, before the results are printed.
    void finish();

  private:
    using Clock = std::chrono::steady_clock;

    bool runIsLong() const;
    // Draws when the line is due (always when `now`, as when its step changes).
    void drawIfDue(bool now);
    void draw();
    // Takes the line away: the code that clears a line, or spaces over it where the
    // terminal takes no such code.
    void clearLine();
    void takeLineAway();
    void turnMark();

    const Console& console_;
    Clock::time_point started_;
    Clock::time_point drawn_;
    std::string step_;
    std::string listed_; // the folder being listed, or empty
    std::size_t total_ = 0;
    std::size_t done_ = 0;
    std::size_t turns_ = 0;
    bool shown_ = false;
    bool finished_ = false;
    std::size_t shownLength_ = 0; // of the line drawn last
    std::mutex mutex_;
    std::condition_variable stopMark_;
    std::thread mark_; // only where standard error is a terminal
};

} // namespace zav::cli
