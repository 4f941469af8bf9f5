#pragma once
// Long work in the window, one step at a time: once the steps have taken longer than a
// delay, the application's progress dialog shows how many are done and lets the user
// stop between two steps, never within one. Work done sooner shows nothing at all.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace zav::widgets {

// About the longest a user waits without wondering whether the window still works.
inline constexpr std::chrono::milliseconds DefaultProgressDelay{500};

// The progress of one piece of long work of `count` steps, told after each step.
class ProgressRun {
  public:
    ProgressRun(std::size_t count, std::chrono::milliseconds delay, std::string text);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // After `done` steps: false when the user asked to stop, or the program was asked to end.
    bool advance(std::size_t done);
    // Says what the work is doing now, at once and whatever the delay (a wait, say).
    void say(std::string text);

  private:
    std::size_t count_;
    std::chrono::milliseconds delay_;
    std::string text_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::size_t done_ = 0;
    bool shown_ = false;
};

// Runs step(0) to step(count - 1) in order, unless the user cancels; the number of steps run.
std::size_t runWithProgress(std::size_t count, std::chrono::milliseconds delay, const std::string& text,
                            const std::function<void(std::size_t)>& step);

} // namespace zav::widgets
