/*
 * Keeps a progress window alive during a long job on the same thread, with no message loop of its
 * own. Show builds the window and disables its owner; the job then calls Update between steps, and
 * there waiting messages are dispatched. Cancelling merely sets a flag through the window
 * procedure: Update returns false from then on, and the job has to stop itself and call Hide. Hide
 * undoes what Show did and can be called repeatedly, so Show and the destructor both rely on it.
 */
#include "widgets/win32/Win32ProgressDialog.h"

#include <commctrl.h>

#include <string>

#include "platform/win32/WideText.h"
#include "widgets/win32/Win32Font.h"

namespace zav::widgets {
namespace {

constexpr const wchar_t* ProgressClassName = L"ZavHdrInfoProgress";
// Often enough that the windows look alive, seldom enough that repainting costs little
// beside steps of a few microseconds each.
constexpr ULONGLONG RepaintEveryMilliseconds = 200;
// The dialog's layout at 96 pixels per inch.
constexpr int Width = 340, Height = 150, Margin = 12, Line = 16, BarHeight = 18, ButtonWidth = 80, ButtonHeight = 26;

LRESULT CALLBACK progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The object handed to CreateWindowExW arrives here and is kept with the window. Messages that
    // come earlier find a null pointer and take the default path.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* dialog = reinterpret_cast<Win32ProgressDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // IDCANCEL comes from the button and also from Escape, which IsDialogMessageW turns into the
    // same command.
    const bool cancels = message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL);
    if (dialog && cancels) {
        dialog->Cancel();
        // WM_CLOSE must not reach DefWindowProcW, which would destroy the window while window_
        // still holds its handle.
        return 0;
    }
    if (message == WM_CTLCOLORSTATIC)
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerProgressClass()
{
    // The static runs the registration once per process, since registering the same class name
    // again would fail.
    static const bool registered = [] {
        WNDCLASSEXW progressClass{};
        progressClass.cbSize = sizeof progressClass;
        progressClass.lpfnWndProc = progressProcedure;
        progressClass.hInstance = GetModuleHandleW(nullptr);
        progressClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        progressClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        progressClass.lpszClassName = ProgressClassName;
        return RegisterClassExW(&progressClass) != 0;
    }();
    (void)registered;
}

// Centred over the owner, or over the screen without one.
POINT placeFor(HWND owner, int width, int height)
{
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner)
        GetWindowRect(owner, &over);
    // An owner from 100 to 900 and a width of 340 give 100 + (800 - 340) / 2 = 330.
    return {over.left + (over.right - over.left - width) / 2, over.top + (over.bottom - over.top - height) / 2};
}

} // namespace

Win32ProgressDialog::~Win32ProgressDialog()
{
    Hide();
}

void Win32ProgressDialog::Show(const std::string& title, const std::string& text, int done, int total)
{
    Hide();
    registerProgressClass();
    const double scale = screenScale();
    // Rounds to the nearest pixel: at a scale of 1.25, 11 becomes 13.75 and then 14.
    const auto px = [scale](int pixels) { return static_cast<int>(pixels * scale + 0.5); };
    owner_ = GetActiveWindow();
    const POINT at = placeFor(owner_, px(Width), px(Height));
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, ProgressClassName, platform::wideFromUtf8(title).c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, at.x, at.y, px(Width), px(Height), owner_, nullptr,
                              GetModuleHandleW(nullptr), this);
    font_ = makeFormFont(L"MS Sans Serif", -px(11));
    RECT client;
    GetClientRect(window_, &client);
    // The window's size includes its frame and caption, so the children are fitted to the client
    // area instead.
    const int inner = client.right - 2 * px(Margin);
    const auto child = [&](const wchar_t* windowClass, const std::wstring& caption, DWORD style, int x, int y, int w,
                           int h, int id) {
        HWND control =
            CreateWindowExW(0, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return control;
    };
    child(L"STATIC", platform::wideFromUtf8(text), SS_LEFT | SS_NOPREFIX, px(Margin), px(Margin), inner, px(Line), 0);
    bar_ = child(PROGRESS_CLASSW, L"", PBS_SMOOTH, px(Margin), px(Margin + Line + 6), inner, px(BarHeight), 0);
    // How many of how many, not a percentage: the user knows the list by its length.
    count_ = child(L"STATIC", L"", SS_RIGHT, px(Margin), px(Margin + Line + BarHeight + 10), inner, px(Line), 0);
    HWND cancel = child(L"BUTTON", L"취소", BS_PUSHBUTTON | WS_TABSTOP, client.right - px(Margin + ButtonWidth),
                        client.bottom - px(Margin + ButtonHeight), px(ButtonWidth), px(ButtonHeight), IDCANCEL);
    // Set before showDone, which writes the total into the count.
    total_ = total;
    cancelled_ = false;
    SendMessageW(bar_, PBM_SETRANGE32, 0, total);
    showDone(done);
    if (owner_)
        EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetFocus(cancel);
    // Paints now, because Update may not handle messages until 200 ms after showDone.
    UpdateWindow(window_);
}

void Win32ProgressDialog::showDone(int done)
{
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    SetWindowTextW(count_, (std::to_wstring(done) + L" / " + std::to_wstring(total_)).c_str());
    lastRepaint_ = GetTickCount64();
}

bool Win32ProgressDialog::Update(int done)
{
    // Without a window there is nothing to cancel, so the job goes on.
    if (!window_)
        return true;
    // The last step is shown even if it comes early, so the bar ends full.
    if (GetTickCount64() - lastRepaint_ >= RepaintEveryMilliseconds || done == total_) {
        showDone(done);
        // What waits is handled here, between two steps: paints, and the Cancel button.
        MSG message;
        // The null filter takes messages for all the thread's windows, so the owner repaints too.
        // A handler may call Hide, hence window_ is tested each time round.
        while (window_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The quit message has been taken off the queue, so it is posted again for the
                // outer loop. Without the break this loop would fetch it again for ever.
                PostQuitMessage(static_cast<int>(message.wParam));
                cancelled_ = true;
                break;
            }
            // A message used here has already been dispatched and must not be dispatched twice.
            if (!IsDialogMessageW(window_, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    return !cancelled_;
}

void Win32ProgressDialog::Hide()
{
    if (owner_) {
        // Enabled again before the dialog goes, so that Windows activates the owner, not another program.
        EnableWindow(owner_, TRUE);
        owner_ = nullptr;
    }
    if (window_) {
        // The child controls go with their parent, so bar_ and count_ need no destruction of their
        // own.
        DestroyWindow(window_);
        window_ = nullptr;
    }
    // The font goes last, since the controls draw with it until they are destroyed.
    if (font_) {
        DeleteObject(font_);
        font_ = nullptr;
    }
}

} // namespace zav::widgets
