// The message box on Win32: the system's own, or, for a message with details, a dialog
// of the same kind whose details sit in a read-only text box that scrolls, so that a
// long list never makes the box taller than the screen.
#include "widgets/win32/Win32MessageBox.h"

#include "platform/win32/WindowsApi.h"

#include <algorithm>

#include "platform/win32/WideText.h"
#include "widgets/win32/Win32Font.h"

namespace zav::widgets {
namespace {

// The dialog's layout at 96 pixels per inch.
constexpr int Width = 560, Margin = 12, DetailsHeight = 220, ButtonWidth = 80, ButtonHeight = 26, Gap = 10;
constexpr int DetailsId = 100;
constexpr UINT SettleMessage = WM_APP + 1;

struct DetailsBox {
    std::wstring title;
    std::wstring text;
    std::wstring details;
    HFONT font = nullptr;
};

// The text box shows lines that end in CR LF.
std::wstring withWindowsLineEnds(const std::wstring& text)
{
    std::wstring lines;
    for (wchar_t character : text) {
        if (character == L'\n')
            lines += L'\r';
        lines += character;
    }
    return lines;
}

int scaledFor(HWND window, int pixels)
{
    HDC screen = GetDC(window);
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(window, screen);
    return MulDiv(pixels, dotsPerInch > 0 ? dotsPerInch : 96, 96);
}

// The height the text takes at `width` in `font`.
int textHeight(HWND window, HFONT font, const std::wstring& text, int width)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    RECT area{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return area.bottom;
}

void layOut(HWND dialog, DetailsBox& box)
{
    const auto px = [dialog](int pixels) { return scaledFor(dialog, pixels); };
    SetWindowTextW(dialog, box.title.c_str());
    box.font = makeFormFont(L"MS Sans Serif", -px(11));
    const int inner = px(Width - 2 * Margin);
    const auto child = [&](const wchar_t* windowClass, const std::wstring& caption, DWORD style, DWORD extended, int y,
                           int width, int height, int id) {
        const int x = windowClass == std::wstring(L"BUTTON") ? px(Width - Margin) - width : px(Margin);
        HWND control = CreateWindowExW(extended, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style, x, y,
                                       width, height, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
        return control;
    };
    int y = px(Margin);
    const int textLines = textHeight(dialog, box.font, box.text, inner);
    child(L"STATIC", box.text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0, y, inner, textLines, -1);
    y += textLines + px(Gap);
    child(L"EDIT", withWindowsLineEnds(box.details),
          ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
          WS_EX_CLIENTEDGE, y, inner, px(DetailsHeight), DetailsId);
    y += px(DetailsHeight + Gap);
    HWND ok = child(L"BUTTON", L"확인", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, y, px(ButtonWidth), px(ButtonHeight), IDOK);
    y += px(ButtonHeight + Margin);

    // The outer size for that client area, centred over the owner (or the screen).
    RECT outer{0, 0, px(Width), y};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = GetWindow(dialog, GW_OWNER))
        GetWindowRect(owner, &over);
    SetWindowPos(dialog, nullptr, std::max(0L, over.left + (over.right - over.left - width) / 2),
                 std::max(0L, over.top + (over.bottom - over.top - height) / 2), width, height, SWP_NOZORDER);
    SetFocus(ok);
}

// Once the dialog is up (showing it focuses the text box, which then selects all and
// scrolls to its end): the focus on OK, the list from its first line.
void settle(HWND dialog)
{
    HWND details = GetDlgItem(dialog, DetailsId);
    SendMessageW(details, EM_SETSEL, 0, 0);
    SendMessageW(details, WM_VSCROLL, SB_TOP, 0);
    SendMessageW(details, WM_HSCROLL, SB_LEFT, 0);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)), TRUE);
}

INT_PTR CALLBACK detailsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        layOut(dialog, *reinterpret_cast<DetailsBox*>(lParam));
        PostMessageW(dialog, SettleMessage, 0, 0);
        return FALSE; // the focus is on OK already
    case SettleMessage:
        settle(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// A dialog template with no controls of its own: they are made at WM_INITDIALOG.
struct EmptyDialogTemplate {
    DLGTEMPLATE dialog;
    WORD menu = 0, windowClass = 0, title = 0;
};

void showWithDetails(const std::wstring& title, const std::wstring& text, const std::wstring& details)
{
    alignas(DWORD) EmptyDialogTemplate dialogTemplate{};
    dialogTemplate.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DetailsBox box{title, text, details};
    HWND owner = GetActiveWindow();
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog, owner, detailsProcedure,
                            reinterpret_cast<LPARAM>(&box));
    if (box.font)
        DeleteObject(box.font);
}

} // namespace

void Win32MessageBox::Show(const std::string& title, const std::string& text, TMessageKind kind,
                           const std::string& details)
{
    if (!details.empty())
        return showWithDetails(platform::wideFromUtf8(title), platform::wideFromUtf8(text),
                               platform::wideFromUtf8(details));
    // Owned by the active window, so that the window waits for the answer.
    const UINT icon = kind == TMessageKind::Error ? MB_ICONERROR : 0;
    MessageBoxW(GetActiveWindow(), platform::wideFromUtf8(text).c_str(), platform::wideFromUtf8(title).c_str(),
                MB_OK | icon);
}

bool Win32MessageBox::Ask(const std::string& title, const std::string& text)
{
    return MessageBoxW(GetActiveWindow(), platform::wideFromUtf8(text).c_str(), platform::wideFromUtf8(title).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

} // namespace zav::widgets
