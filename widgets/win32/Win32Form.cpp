// Forms as top-level Win32 windows. The window procedure only dispatches: a button's
// click, a short cut, a control's notifications, context menu and dropped files, the
// background, the focus and closing.
#include "platform/win32/WindowsApi.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "widgets/Application.h"
#include "widgets/ScreenPlace.h"
#include "widgets/win32/Win32Drop.h"
#include "widgets/win32/Win32Font.h"
#include "widgets/win32/Win32Peers.h"
#include "platform/win32/WideText.h"

namespace zav::widgets {
namespace {

constexpr const wchar_t* FormClassName = L"ZavHdrInfoForm";
// The program's icon, when the program carries one among its resources.
constexpr const wchar_t* MainIconName = L"MAINICON";
constexpr const char* UnreadableDropText =
    "끌어다 놓은 것을 읽을 수 없어서 아무것도 넣지 않았어요. \"리스트에 추가\"로 넣어 주세요.";

TForm::Impl* formOf(HWND window)
{
    // Null until WM_NCCREATE has stored the pointer.
    return reinterpret_cast<TForm::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HICON mainIcon(int metric)
{
    const int size = GetSystemMetrics(metric);
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MainIconName, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

LRESULT onCommand(const TForm::Impl& form, WPARAM wParam, LPARAM lParam)
{
    auto* sender = reinterpret_cast<HWND>(lParam);
    // An accelerator's command: one of the form's short cuts.
    if (!sender && HIWORD(wParam) == 1) {
        // Ids follow the order of AddShortCut: FirstShortCutCommand + 1 belongs to shortCuts[1].
        // An id outside the range runs nothing.
        const auto index = static_cast<std::size_t>(LOWORD(wParam) - FirstShortCutCommand);
        if (LOWORD(wParam) >= FirstShortCutCommand && index < form.shortCuts.size())
            dispatchEvent(form.shortCuts[index]);
        return 0;
    }
    // Another command without a control's window is the dialog manager's Enter or Escape:
    // the form has no default button, as on Linux.
    if (!sender || HIWORD(wParam) != BN_CLICKED)
        return 0;
    if (TControl::Impl* control = controlOf(sender); control && control->clicked)
        control->clicked();
    return 0;
}

LRESULT onNotify(LPARAM lParam)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const TControl::Impl* control = controlOf(header->hwndFrom);
    // The handler's result becomes the window procedure's answer, which some notifications depend
    // on: a list keeps an edited label only when it gets TRUE.
    return control && control->notified ? control->notified(*header) : 0;
}

void onContextMenu(WPARAM wParam, LPARAM lParam)
{
    const TControl::Impl* control = controlOf(reinterpret_cast<HWND>(wParam));
    // These macros keep the sign, which a plain LOWORD would lose. Monitors left of or above the
    // main one have negative coordinates, and a menu asked for from the keyboard arrives as -1,
    // -1.
    if (control && control->contextMenu)
        control->contextMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

// Files dropped on the form go to the control under the point where they were dropped.
// A drop that cannot be read is refused, and the user told how else to add the clips.
void onDropFiles(HWND window, WPARAM wParam)
{
    const std::optional<DroppedFiles> dropped = takeDroppedFiles(window, reinterpret_cast<HDROP>(wParam));
    if (!dropped) {
        ShowMessage(UnreadableDropText);
        return;
    }
    HWND target = ChildWindowFromPointEx(window, dropped->at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    const TControl::Impl* control = target ? controlOf(target) : nullptr;
    if (control && control->filesDropped && !dropped->paths.empty())
        control->filesDropped(dropped->paths);
}

LRESULT onEraseBackground(const TForm::Impl& form, HWND window, WPARAM wParam)
{
    RECT client;
    GetClientRect(window, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, form.background);
    // A nonzero answer tells Windows that the background is done, so it does not erase it again.
    return 1;
}

LRESULT onStaticColour(const TForm::Impl& form, WPARAM wParam)
{
    auto* dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // Windows fills the control's background with the returned brush and does not delete it, so
    // the form can hand out the same one each time.
    return reinterpret_cast<LRESULT>(form.background);
}

// As in a dialog: the focus leaves with the window and comes back to the same control.
void onActivate(TForm::Impl& form, WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // A focus outside this form is stored as null, and the next activation then falls back to
        // the first control in the tab order.
        form.focusWhenActivated = focus && IsChild(form.window, focus) ? focus : nullptr;
        return;
    }
    HWND focus = form.focusWhenActivated ? form.focusWhenActivated : form.firstInTabOrder;
    // The remembered control may have been destroyed while the form was inactive.
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

LRESULT onClose(const TForm::Impl& form)
{
    // Closing only hides the window. The default handling would destroy it, but it belongs to the
    // Impl, whose destructor does that; until then Show() can bring it back.
    ShowWindow(form.window, SW_HIDE);
    // The quit message makes GetMessageW return 0, which ends the loop in Run.
    if (form.quitsWhenClosed)
        PostQuitMessage(0);
    return 0;
}

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The TForm constructor passes its Impl as the creation parameter. Storing it at this early
    // message lets the messages that follow find their form.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    TForm::Impl* form = formOf(window);
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when there is no form
    // to ask yet.
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        return onCommand(*form, wParam, lParam);
    case WM_NOTIFY:
        return onNotify(lParam);
    case WM_CONTEXTMENU:
        onContextMenu(wParam, lParam);
        return 0;
    case WM_DROPFILES:
        onDropFiles(window, wParam);
        return 0;
    case WM_ERASEBKGND:
        return onEraseBackground(*form, window, wParam);
    case WM_CTLCOLORSTATIC:
        return onStaticColour(*form, wParam);
    case WM_ACTIVATE:
        onActivate(*form, wParam);
        return 0;
    case WM_CLOSE:
        return onClose(*form);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void registerFormClass()
{
    // The static's initialiser runs once, so the first form registers the class and later forms
    // find it there.
    static const bool registered = [] {
        WNDCLASSEXW formClass{};
        formClass.cbSize = sizeof formClass;
        formClass.lpfnWndProc = formProcedure;
        formClass.hInstance = GetModuleHandleW(nullptr);
        formClass.hIcon = mainIcon(SM_CXICON);
        formClass.hIconSm = mainIcon(SM_CXSMICON);
        formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        formClass.lpszClassName = FormClassName;
        return RegisterClassExW(&formClass) != 0;
    }();
    (void)registered;
}

// Where a window of outer size `width` by `height` that asks for `wanted` goes on the
// monitor that holds that place, or on the main monitor when none does.
POINT placeFor(POINT wanted, int width, int height)
{
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(wanted, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return wanted;
    const RECT& work = monitor.rcWork; // less the task bar
    // The work area's edges become a corner and a size: a second monitor from 1920 to 3840 is
    // passed as left 1920, width 1920.
    const TScreenPoint place = placeOnScreen({work.left, work.top, work.right - work.left, work.bottom - work.top},
                                             {wanted.x, wanted.y}, width, height);
    return {place.X, place.Y};
}

} // namespace

TForm::Impl::~Impl()
{
    // The window goes first: DestroyWindow sends messages to formProcedure, which still uses this
    // Impl, and the font must not be deleted while the window's controls may draw with it.
    if (window)
        DestroyWindow(window);
    if (font)
        DeleteObject(font);
    if (shortCutTable)
        DestroyAcceleratorTable(shortCutTable);
}

bool handledByForm(const TForm::Impl& form, MSG& message)
{
    // Short cuts come before the dialog manager and the focused control, so a key in the table
    // never reaches them. True tells the loop to skip its own dispatch, as the command has already
    // been sent.
    if (form.shortCutTable && TranslateAcceleratorW(form.window, form.shortCutTable, &message))
        return true;
    // IsDialogMessageW also dispatches the messages it accepts, so dispatching them again in the
    // loop would deliver them twice.
    return IsDialogMessageW(form.window, &message);
}

std::wstring shortCutText(TShortCut key)
{
    switch (key) {
    case TShortCut::Delete:
        return L"Del";
    case TShortCut::CtrlZ:
        return L"Ctrl+Z";
    case TShortCut::None:
        break;
    }
    return {};
}

int TForm::Impl::scaled(int pixels) const
{
    // Rounds to the nearest pixel, halves away from zero: at a scale of 1.25, 75 becomes 94 (from
    // 93.75) and 10 becomes 13 (from 12.5).
    return static_cast<int>(std::lround(pixels * scale));
}

TForm::TForm(const std::string& name) : impl_(std::make_unique<Impl>())
{
    registerFormClass();
    // The scale is read once per form, and the bounds, fonts and column widths set later all use
    // it; it does not follow a later change of the screen's setting.
    impl_->scale = screenScale();
    impl_->background = GetSysColorBrush(COLOR_WINDOW);
    impl_->window = CreateWindowExW(0, FormClassName, platform::wideFromUtf8(name).c_str(),
                                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), impl_.get());
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption)
{
    SetWindowTextW(impl_->window, platform::wideFromUtf8(caption).c_str());
}

std::string TForm::Caption() const
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(impl_->window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(impl_->window, text.data(), static_cast<int>(text.size()))));
    return platform::utf8FromWide(text);
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    // The place on the screen is the frame's corner; only the size follows the screen's setting.
    const int outerWidth = impl_->scaled(width);
    const int outerHeight = impl_->scaled(height);
    const POINT place = placeFor({left, top}, outerWidth, outerHeight);
    SetWindowPos(impl_->window, nullptr, place.x, place.y, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetColor(TColor color)
{
    switch (color) {
    case clBtnFace:
        // System colour brushes belong to Windows, so the previous one is replaced without being
        // deleted.
        impl_->background = GetSysColorBrush(COLOR_BTNFACE);
        break;
    }
    // TRUE has the background erased too, which is where the new brush is used.
    InvalidateRect(impl_->window, nullptr, TRUE);
}

void TForm::SetFont(const std::string& name, int height)
{
    // The sign only tells which height is meant, so it is taken off for scaling and put back
    // below: -12 at 1.25 becomes 15 pixels, then -15.
    const int pixels = impl_->scaled(std::abs(height));
    // The old font is deleted only after each control has been given the new one, since a control
    // keeps using the handle it was sent.
    HFONT old = impl_->font;
    impl_->font = makeFormFont(platform::wideFromUtf8(name), height < 0 ? -pixels : pixels);
    for (TControl::Impl* control : impl_->controls) {
        SendMessageW(control->window, WM_SETFONT, reinterpret_cast<WPARAM>(impl_->font), TRUE);
        // The same text takes another size in the new font, so labels are measured again.
        control->fitToText();
    }
    if (old)
        DeleteObject(old);
}

void TForm::SetTabOrder(std::initializer_list<TControl*> controls)
{
    // The dialog manager moves the focus through the tab stops in the windows' z-order.
    HWND previous = HWND_TOP;
    for (TControl* control : controls) {
        HWND window = control->impl().window;
        SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_TABSTOP);
        // Each window is put right behind the one before it, and the first on top: {A, B, C} gives
        // the z-order A, B, C, ahead of controls not in the list.
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    }
    // With an empty list there is no first control, and Show() then leaves the focus alone.
    impl_->firstInTabOrder = controls.size() ? (*controls.begin())->impl().window : nullptr;
}

void TForm::AddShortCut(TShortCut key, std::function<void()> onPress)
{
    // The id is taken before the handler is stored, so it matches the index the handler is about
    // to get. None returns before anything is stored, which keeps ids and handlers in step.
    ACCEL accelerator{FVIRTKEY, 0, static_cast<WORD>(FirstShortCutCommand + impl_->shortCuts.size())};
    switch (key) {
    case TShortCut::Delete:
        accelerator.key = VK_DELETE;
        break;
    case TShortCut::CtrlZ:
        accelerator.fVirt |= FCONTROL;
        // With FVIRTKEY this is the key's code and not a character, so Caps Lock makes no
        // difference.
        accelerator.key = 'Z';
        break;
    case TShortCut::None:
        return;
    }
    impl_->shortCutKeys.push_back(accelerator);
    impl_->shortCuts.push_back(std::move(onPress));
    // A table cannot grow: the form's is made again with the new key.
    if (impl_->shortCutTable)
        DestroyAcceleratorTable(impl_->shortCutTable);
    impl_->shortCutTable =
        CreateAcceleratorTableW(impl_->shortCutKeys.data(), static_cast<int>(impl_->shortCutKeys.size()));
}

void TForm::Show()
{
    ShowWindow(impl_->window, SW_SHOW);
    // Paints at once instead of waiting for the message loop, which Run starts only after this
    // call.
    UpdateWindow(impl_->window);
    SetForegroundWindow(impl_->window);
    // A remembered control means that activation has its own place to put the focus back, and the
    // first control must not take it.
    if (impl_->firstInTabOrder && !impl_->focusWhenActivated)
        SetFocus(impl_->firstInTabOrder);
}

bool TForm::Visible() const
{
    return IsWindowVisible(impl_->window);
}

} // namespace zav::widgets
