#pragma once
// The Win32 side of forms and controls, shared by the Win32 implementation files
// (and by tests that look at the windows themselves).
#include "platform/win32/WindowsApi.h"

#include <functional>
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

    int scaled(int pixels) const;
};

struct TControl::Impl {
    Impl(TForm& owner, const wchar_t* windowClass, DWORD style, DWORD extendedStyle);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    TForm& form;
    HWND window = nullptr;
    int laidOutHeight = 0;         // a label grows taller than this only for a taller font
    bool sizesToText = false;      // labels take the width of their text
    int columns = 0;               // of a list
    std::function<void()> clicked; // what a click on a button runs

    // Labels keep their left and top and take the size of their text.
    void fitToText() const;
};

// The Win32 side of a control, from the window Windows hands to the form.
TControl::Impl* controlOf(HWND window);

} // namespace zav::widgets
