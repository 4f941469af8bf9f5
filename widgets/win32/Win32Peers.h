#pragma once
// The Win32 side of forms and controls, shared by the Win32 implementation files
// (and by tests that look at the windows themselves).
#include "platform/win32/WindowsApi.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/Control.h"
#include "widgets/Form.h"

namespace zav::widgets {

struct TForm::Impl {
    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    HWND window = nullptr;
    // Pixels on this screen per pixel at 96 pixels per inch.
    double scale = 1.0;
    HFONT font = nullptr; // owned; every control of the form draws with it
    HBRUSH background = nullptr;
    std::vector<TControl::Impl*> controls; // in the order they were made
    HWND firstInTabOrder = nullptr;
    HWND focusWhenActivated = nullptr;
    bool quitsWhenClosed = false; // the main form ends the message loop
    // The form's short cuts as an accelerator table (owned), and what each runs, by its
    // command less FirstShortCutCommand.
    HACCEL shortCutTable = nullptr;
    std::vector<ACCEL> shortCutKeys;
    std::vector<std::function<void()>> shortCuts;

    int scaled(int pixels) const;
};

// Commands from the form's short cuts start here, clear of the controls' ids.
constexpr WORD FirstShortCutCommand = 0xA000;

// What the form does with a message of its loop before it is dispatched: its short cuts,
// then the dialog manager's keys (Tab, Space, Enter). True when the message was used up.
bool handledByForm(const TForm::Impl& form, MSG& message);

// The name of a short cut's keys as a menu shows it; empty for none.
std::wstring shortCutText(TShortCut key);

struct TControl::Impl {
    Impl(TForm& owner, const wchar_t* windowClass, DWORD style, DWORD extendedStyle);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    TForm& form;
    HWND window = nullptr;
    int laidOutHeight = 0;         // a label grows taller than this only for a taller font
    bool sizesToText = false;      // labels take the width of their text
    std::function<void()> clicked; // what a click on a button runs
    // What the control's notifications to the form do; the result goes back to the control.
    std::function<LRESULT(const NMHDR&)> notified;
    // The context menu was asked for at this point of the screen (-1, -1: from the keyboard).
    std::function<void(int x, int y)> contextMenu;
    // Files were dropped on the control, as full paths.
    std::function<void(const std::vector<std::string>&)> filesDropped;
    std::shared_ptr<void> state; // what a kind of control keeps besides its window

    // Labels keep their left and top and take the size of their text.
    void fitToText() const;
};

// The Win32 side of a control, from the window Windows hands to the form.
TControl::Impl* controlOf(HWND window);

} // namespace zav::widgets
