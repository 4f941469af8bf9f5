#pragma once
// The progress dialog on Win32: a small window of its own over the active one, which it
// keeps disabled while shown, with the text, a progress bar, "done / total" and Cancel.
// Update lets the windows handle what is waiting, so they repaint and Cancel is heard.
#include "platform/win32/WindowsApi.h"

#include "widgets/ProgressDialog.h"

namespace zav::widgets {

class Win32ProgressDialog : public TProgressDialog {
  public:
    Win32ProgressDialog() = default;
    ~Win32ProgressDialog() override;
    Win32ProgressDialog(const Win32ProgressDialog&) = delete;
    Win32ProgressDialog& operator=(const Win32ProgressDialog&) = delete;

    void Show(const std::string& title, const std::string& text, int done, int total) override;
    bool Update(int done) override;
    void Hide() override;

    // The dialog's window while it is shown (tests look at it).
    HWND Window() const { return window_; }
    // The user pressed Cancel or closed the dialog.
    void Cancel() { cancelled_ = true; }

  private:
    void showDone(int done);

    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    HWND bar_ = nullptr;
    HWND count_ = nullptr;
    HFONT font_ = nullptr;
    int total_ = 0;
    bool cancelled_ = false;
    ULONGLONG lastRepaint_ = 0;
};

} // namespace zav::widgets
