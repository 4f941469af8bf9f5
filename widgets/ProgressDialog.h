#pragma once
// The modal progress dialog: how many of how many are done, and a button to cancel.
// The window only ever talks to this interface, so a test can put one that cancels at a
// chosen step in place of the real one.
#include <string>

namespace zav::widgets {

class TProgressDialog {
  public:
    virtual ~TProgressDialog() = default;
    // Shows the dialog over the active window, with `done` of `total` done so far.
    virtual void Show(const std::string& title, const std::string& text, int done, int total) = 0;
    // `done` are done now. Lets the windows repaint; false once the user has cancelled.
    virtual bool Update(int done) = 0;
    virtual void Hide() = 0;
};

// For a toolkit without one: nothing is shown and nothing is cancelled.
class TNoProgressDialog : public TProgressDialog {
  public:
    void Show(const std::string&, const std::string&, int, int) override {}
    bool Update(int) override { return true; }
    void Hide() override {}
};

} // namespace zav::widgets
