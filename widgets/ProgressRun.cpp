#include "widgets/ProgressRun.h"

#include <climits>

#include "widgets/Application.h"

namespace zav::widgets {
namespace {

int shownCount(std::size_t count)
{
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

// The dialog goes away however the steps end, an error in one included.
class ShownProgress {
  public:
    explicit ShownProgress(TApplication& application) : application_(application) {}
    ~ShownProgress()
    {
        if (shown_)
            application_.ProgressDialog().Hide();
    }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

    bool shown() const { return shown_; }
    void show(const std::string& text, std::size_t done, std::size_t count)
    {
        application_.ProgressDialog().Show(application_.Title(), text, shownCount(done), shownCount(count));
        shown_ = true;
    }
    bool update(std::size_t done) { return application_.ProgressDialog().Update(shownCount(done)); }

  private:
    TApplication& application_;
    bool shown_ = false;
};

} // namespace

std::size_t runWithProgress(std::size_t count, std::chrono::milliseconds delay, const std::string& text,
                            const std::function<void(std::size_t)>& step)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    ShownProgress progress(Application());
    std::size_t done = 0;
    while (done < count) {
        step(done++);
        if (!progress.shown() && done < count && Clock::now() - start >= delay)
            progress.show(text, done, count);
        if (progress.shown() && !progress.update(done))
            break;
    }
    return done;
}

} // namespace zav::widgets
