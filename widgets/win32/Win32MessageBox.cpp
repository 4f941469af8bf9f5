#include "widgets/win32/Win32MessageBox.h"

#include "platform/win32/WindowsApi.h"

#include "platform/win32/WideText.h"

namespace zav::widgets {

void Win32MessageBox::Show(const std::string& title, const std::string& text, TMessageKind kind)
{
    // Owned by the active window, so that the window waits for the answer.
    const UINT icon = kind == TMessageKind::Error ? MB_ICONERROR : 0;
    MessageBoxW(GetActiveWindow(), platform::wideFromUtf8(text).c_str(), platform::wideFromUtf8(title).c_str(),
                MB_OK | icon);
}

} // namespace zav::widgets
