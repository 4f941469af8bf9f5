// The application object's host on Win32: common controls, one message loop on the
// one thread, in which the form's short cuts act and the dialog manager moves the focus
// with Tab and Shift+Tab.
#include "platform/win32/WindowsApi.h"

#include <commctrl.h>

#include "widgets/ApplicationHost.h"
#include "widgets/Form.h"
#include "widgets/win32/Win32FileChooser.h"
#include "widgets/win32/Win32MessageBox.h"
#include "widgets/win32/Win32Peers.h"
#include "widgets/win32/Win32ProgressDialog.h"
#include "platform/win32/WideText.h"

namespace zav::widgets {
namespace {

class Win32ApplicationHost : public TApplicationHost {
  public:
    Win32ApplicationHost()
    {
        INITCOMMONCONTROLSEX controls{sizeof controls,
                                      ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }

    int Run(TForm& mainForm) override
    {
        mainForm.impl().quitsWhenClosed = true;
        mainForm.Show();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (handledByForm(mainForm.impl(), message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return static_cast<int>(message.wParam);
    }

    std::string ProgramFilePath() const override
    {
        // A path longer than the buffer comes back cut: grow until it fits.
        for (DWORD size = MAX_PATH;; size *= 2) {
            std::wstring path(size, L'\0');
            const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
            if (length < size) {
                path.resize(length);
                return platform::utf8FromWide(path);
            }
        }
    }

    std::unique_ptr<TMessageBox> MakeMessageBox() override { return std::make_unique<Win32MessageBox>(); }
    std::unique_ptr<TFileChooser> MakeFileChooser() override { return std::make_unique<Win32FileChooser>(); }
    std::unique_ptr<TProgressDialog> MakeProgressDialog() override { return std::make_unique<Win32ProgressDialog>(); }
};

} // namespace

std::unique_ptr<TApplicationHost> makeApplicationHost(int&, char**)
{
    return std::make_unique<Win32ApplicationHost>();
}

} // namespace zav::widgets
