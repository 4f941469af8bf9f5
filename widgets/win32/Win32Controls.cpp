// Buttons, labels and the report-style list as Win32 controls (BUTTON, STATIC,
// SysListView32) on their form's window.
#include "platform/win32/WindowsApi.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/ListView.h"
#include "widgets/win32/Win32Peers.h"
#include "platform/win32/WideText.h"

namespace zav::widgets {
namespace {

// Child windows count their ids from here, clear of the dialog manager's IDOK and IDCANCEL.
constexpr int FirstControlId = 1000;

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int listFormat(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return LVCFMT_RIGHT;
    case taCenter:
        return LVCFMT_CENTER;
    case taLeftJustify:
        break;
    }
    return LVCFMT_LEFT;
}

std::wstring listText(HWND list, int row, int column)
{
    // The list says how much it copied, not how long the text is: grow until it fits.
    for (std::size_t size = 256;; size *= 2) {
        std::wstring text(size, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(size);
        const auto copied = static_cast<std::size_t>(
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        if (copied + 1 < size) {
            text.resize(copied);
            return text;
        }
    }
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
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (parent.font)
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(parent.font), FALSE);
    parent.controls.push_back(this);
}

TControl::Impl::~Impl()
{
    auto& controls = form.impl().controls;
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
    DestroyWindow(window);
}

void TControl::Impl::fitToText() const
{
    if (!sizesToText)
        return;
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    const std::wstring text = windowText(window);
    RECT bounds{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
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
    impl_->laidOutHeight = form.scaled(height);
    impl_->fitToText();
}

TButton::TButton(TForm& owner, const std::string& name)
    : TControl(name, std::make_unique<Impl>(owner, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0))
{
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

TListView::TListView(TForm& owner, const std::string& name)
    : TControl(name,
               std::make_unique<Impl>(owner, WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP,
                                      WS_EX_CLIENTEDGE))
{
    SendMessageW(impl().window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void TListView::SetReadOnly(bool readOnly)
{
    HWND list = impl().window;
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    SetWindowLongPtrW(list, GWL_STYLE, readOnly ? style & ~LVS_EDITLABELS : style | LVS_EDITLABELS);
}

void TListView::AddColumn(const TListColumn& column)
{
    std::wstring caption = platform::wideFromUtf8(column.Caption);
    LVCOLUMNW entry{};
    entry.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    entry.fmt = listFormat(column.Alignment);
    entry.cx = impl().form.impl().scaled(column.Width);
    entry.pszText = caption.data();
    entry.iSubItem = impl().columns;
    SendMessageW(impl().window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(impl().columns),
                 reinterpret_cast<LPARAM>(&entry));
    ++impl().columns;
}

void TListView::AddItem(const TListItem& item)
{
    HWND list = impl().window;
    std::wstring caption = platform::wideFromUtf8(item.Caption);
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.iItem = ItemCount();
    row.pszText = caption.data();
    const auto index = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    if (index < 0)
        throw std::runtime_error("The list cannot take another row");
    for (std::size_t i = 0; i < item.SubItems.size() && static_cast<int>(i) + 1 < impl().columns; ++i) {
        std::wstring text = platform::wideFromUtf8(item.SubItems[i]);
        LVITEMW cell{};
        cell.iSubItem = static_cast<int>(i) + 1;
        cell.pszText = text.data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
    }
}

int TListView::ItemCount() const
{
    return static_cast<int>(SendMessageW(impl().window, LVM_GETITEMCOUNT, 0, 0));
}

TListItem TListView::Item(int index) const
{
    TListItem item;
    if (index < 0 || index >= ItemCount())
        return item;
    item.Caption = platform::utf8FromWide(listText(impl().window, index, 0));
    for (int column = 1; column < impl().columns; ++column)
        item.SubItems.push_back(platform::utf8FromWide(listText(impl().window, index, column)));
    return item;
}

} // namespace zav::widgets
