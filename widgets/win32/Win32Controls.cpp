// Buttons and labels as Win32 controls (BUTTON, STATIC) on their form's window, and
// what every control has.
#include "platform/win32/WindowsApi.h"

#include <algorithm>
#include <stdexcept>

#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/win32/Win32Peers.h"
#include "platform/win32/WideText.h"

namespace zav::widgets {
namespace {

// Child windows count their ids from here, clear of the dialog manager's IDOK and IDCANCEL.
constexpr int FirstControlId = 1000;

std::wstring windowText(HWND window)
{
    // The extra unit is for the NUL that GetWindowTextW writes. For "OK" the buffer has 3 units,
    // the call returns 2, and the resize drops the NUL.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

TControl::Impl* controlOf(HWND window)
{
    return reinterpret_cast<TControl::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

TControl::Impl::Impl(TForm& owner, const wchar_t* windowClass, DWORD style, DWORD extendedStyle) : form(owner)
{
    TForm::Impl& parent = owner.impl();
    const auto id = static_cast<INT_PTR>(FirstControlId + parent.controls.size());
    window = CreateWindowExW(extendedStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent.window,
                             reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    // The form's window procedure gets only window handles; this pointer is how controlOf() leads
    // it back to the control's handlers.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (parent.font)
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(parent.font), FALSE);
    // Being in this list is what lets TForm::SetFont reach the control when the font changes
    // later.
    parent.controls.push_back(this);
}

TControl::Impl::~Impl()
{
    auto& controls = form.impl().controls;
    // The form forgets the control before its window goes, so a later SetFont cannot reach a dead
    // one. The form's Impl must still be alive here.
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
    DestroyWindow(window);
}

void TControl::Impl::fitToText() const
{
    if (!sizesToText)
        return;
    HDC dc = GetDC(window);
    // A fresh device context has the system's default font selected, so the control's own font
    // goes in first; otherwise the measured size would not match what is drawn.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    const std::wstring text = windowText(window);
    RECT bounds{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only sets the bounds. DT_NOPREFIX matches the label's
    // SS_NOPREFIX, so an '&' counts towards the width.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    // The width follows the text alone, while the laid-out height is a minimum: with a height of
    // 20, text 16 high keeps 20 and text 32 high grows the control to 32.
    SetWindowPos(window, nullptr, 0, 0, bounds.right, std::max<int>(laidOutHeight, bounds.bottom),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TControl::TControl(std::string name, std::unique_ptr<Impl> impl) : name_(std::move(name)), impl_(std::move(impl)) {}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height)
{
    const TForm::Impl& form = impl_->form.impl();
    SetWindowPos(impl_->window, nullptr, form.scaled(left), form.scaled(top), form.scaled(width), form.scaled(height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Stored before fitToText(), which uses it as the least height. For a control that sizes to
    // its text, that call then replaces the width set above.
    impl_->laidOutHeight = form.scaled(height);
    impl_->fitToText();
}

TButton::TButton(TForm& owner, const std::string& name)
    : TControl(name, std::make_unique<Impl>(owner, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0))
{
    // onCommand calls this when the button's BN_CLICKED reaches the form.
    impl().clicked = [this] { Click(); };
}

void TButton::SetCaption(const std::string& caption)
{
    SetWindowTextW(impl().window, platform::wideFromUtf8(caption).c_str());
}

std::string TButton::Caption() const
{
    return platform::utf8FromWide(windowText(impl().window));
}

// Titles come from files: an '&' in them is shown, never taken for an accelerator.
TLabel::TLabel(TForm& owner, const std::string& name)
    : TControl(name, std::make_unique<Impl>(owner, L"STATIC", SS_LEFT | SS_NOPREFIX, 0))
{
    impl().sizesToText = true;
}

void TLabel::SetCaption(const std::string& caption)
{
    SetWindowTextW(impl().window, platform::wideFromUtf8(caption).c_str());
    impl().fitToText();
}

std::string TLabel::Caption() const
{
    return platform::utf8FromWide(windowText(impl().window));
}

} // namespace zav::widgets
