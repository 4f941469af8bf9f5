// The report-style list as a SysListView32 that holds no text of its own (owner data):
// it asks for each cell as it comes into view, from the items added to it or from its
// source. Delete, the context menu (the Menu key and Shift+F10 too, through the list's
// default handling), tooltips, warning signs and dropped files go through the form's
// window procedure to the list's handlers.
#include "platform/win32/WindowsApi.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/win32/WideText.h"
#include "widgets/Application.h"
#include "widgets/ListView.h"
#include "widgets/win32/Win32Peers.h"

namespace zav::widgets {
namespace {

constexpr int WarningImage = 0;

// What the list keeps besides its window.
struct ListRows {
    std::vector<TListItem> items; // the rows added as items, while there is no source
    const TListSource* source = nullptr;
    int columns = 0;
    bool editable = false;
    bool ellipsisInMiddle = false;
    std::vector<std::pair<std::wstring, std::function<void()>>> menu;
    std::wstring cell; // the text last handed to the list, which it reads after we return
    HIMAGELIST images = nullptr;

    ListRows() = default;
    ~ListRows()
    {
        if (images)
            ImageList_Destroy(images);
    }
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    int count() const { return source ? source->RowCount() : static_cast<int>(items.size()); }
    TListItem row(int index) const { return source ? source->Row(index) : items[static_cast<std::size_t>(index)]; }
};

ListRows& rowsOf(const TControl::Impl& impl)
{
    return *static_cast<ListRows*>(impl.state.get());
}

std::string cellOf(const TListItem& item, int column)
{
    if (column == 0)
        return item.Caption;
    const auto sub = static_cast<std::size_t>(column - 1);
    return sub < item.SubItems.size() ? item.SubItems[sub] : std::string();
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

// Hands `text` to the list in the buffer it gave, cut to fit.
void handOver(const std::wstring& text, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const auto length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(text.data(), length, buffer);
    buffer[length] = L'\0';
}

// `text` with characters taken from its middle until it fits `width` in the list's font.
// The list would otherwise cut it at the end, where a path keeps its file name.
std::wstring fittedInMiddle(HWND list, const std::wstring& text, int width)
{
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    const auto widthOf = [dc](const std::wstring& candidate) {
        SIZE size{};
        GetTextExtentPoint32W(dc, candidate.c_str(), static_cast<int>(candidate.size()), &size);
        return static_cast<int>(size.cx);
    };
    // A third of what is kept comes from the start (a drive and a user's folder say
    // little), the rest from the end, where the file name is.
    const auto keeping = [&text](std::size_t kept) {
        const std::size_t head = kept / 3;
        return text.substr(0, head) + L"\u2026" + text.substr(text.size() - (kept - head));
    };
    std::wstring fitted = text;
    if (widthOf(text) > width) {
        std::size_t low = 0, high = text.size() - 1; // the most characters that fit lies in [low, high]
        while (low < high) {
            const std::size_t middle = (low + high + 1) / 2;
            if (widthOf(keeping(middle)) <= width)
                low = middle;
            else
                high = middle - 1;
        }
        fitted = keeping(low);
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return fitted;
}

// The room for text in a column's cells: the column less the list's margins and, in the
// first column, the room of the warning sign.
int textRoom(HWND list, int column)
{
    constexpr int Margins = 16;
    const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    return width - Margins - (column == 0 ? GetSystemMetrics(SM_CXSMICON) : 0);
}

void showCell(HWND list, ListRows& rows, LVITEMW& item)
{
    if (item.iItem < 0 || item.iItem >= rows.count())
        return;
    if (item.mask & LVIF_TEXT) {
        rows.cell = platform::wideFromUtf8(cellOf(rows.row(item.iItem), item.iSubItem));
        if (rows.ellipsisInMiddle && !rows.cell.empty())
            rows.cell = fittedInMiddle(list, rows.cell, textRoom(list, item.iSubItem));
        handOver(rows.cell, item.pszText, item.cchTextMax);
    }
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
        const bool warns = rows.source && rows.source->RowWarns(item.iItem);
        item.iImage = warns ? WarningImage : I_IMAGENONE;
    }
}

LRESULT onListNotify(TListView& list, const NMHDR& header)
{
    ListRows& rows = rowsOf(list.impl());
    switch (header.code) {
    case LVN_GETDISPINFOW:
        showCell(list.impl().window, rows,
                 const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item);
        return 0;
    case LVN_GETINFOTIPW: {
        auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
        if (rows.source && tip.iItem >= 0 && tip.iItem < rows.count())
            handOver(platform::wideFromUtf8(rows.source->RowHint(tip.iItem)), tip.pszText, tip.cchTextMax);
        return 0;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE)
            dispatchEvent(list.OnDeleteKey);
        return 0;
    case LVN_ENDLABELEDITW: {
        // An in-place edit (only in a list that is not read-only) keeps its new text.
        const LVITEMW& edited = reinterpret_cast<const NMLVDISPINFOW&>(header).item;
        if (!edited.pszText || rows.source || edited.iItem < 0 || edited.iItem >= rows.count())
            return FALSE;
        rows.items[static_cast<std::size_t>(edited.iItem)].Caption = platform::utf8FromWide(edited.pszText);
        return TRUE;
    }
    default:
        return 0;
    }
}

// Where a menu asked for from the keyboard opens: under the focused row, or at the list's corner.
POINT keyboardMenuPoint(HWND list)
{
    POINT point{0, 0};
    const auto focused = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
    RECT row{};
    row.left = LVIR_BOUNDS;
    if (focused >= 0 &&
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(focused), reinterpret_cast<LPARAM>(&row)))
        point = {row.left, row.bottom};
    ClientToScreen(list, &point);
    return point;
}

// The menu is about rows: a right click selects the row under it (the list does so before
// it asks for the menu), a click where there is no row offers nothing, and from the
// keyboard the menu takes the selection.
void showMenu(const TListView& list, int x, int y)
{
    ListRows& rows = rowsOf(list.impl());
    if (rows.menu.empty())
        return;
    HWND window = list.impl().window;
    const bool fromKeyboard = x == -1 && y == -1;
    if (fromKeyboard) {
        if (list.SelectedRows().empty())
            return;
    } else {
        LVHITTESTINFO hit{};
        hit.pt = {x, y};
        ScreenToClient(window, &hit.pt);
        if (SendMessageW(window, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0)
            return;
    }
    const POINT at = fromKeyboard ? keyboardMenuPoint(window) : POINT{x, y};
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < rows.menu.size(); ++i)
        AppendMenuW(menu, MF_STRING, i + 1, rows.menu[i].first.c_str());
    const auto chosen = static_cast<std::size_t>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, GetParent(window), nullptr));
    DestroyMenu(menu);
    if (chosen > 0 && chosen <= rows.menu.size())
        dispatchEvent(rows.menu[chosen - 1].second);
}

HIMAGELIST warningImages()
{
    const int size = GetSystemMetrics(SM_CXSMICON);
    HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 0);
    HICON warning = static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, size, size, LR_SHARED));
    ImageList_AddIcon(images, warning);
    return images;
}

// The list's row count follows its rows; what was in view is drawn again.
void recount(const TControl::Impl& impl, DWORD flags)
{
    SendMessageW(impl.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(rowsOf(impl).count()), flags);
}

} // namespace

TListView::TListView(TForm& owner, const std::string& name)
    : TControl(name,
               std::make_unique<Impl>(owner, WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP,
                                      WS_EX_CLIENTEDGE))
{
    auto rows = std::make_shared<ListRows>();
    impl().state = rows;
    const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER;
    SendMessageW(impl().window, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // Tooltips of several lines (a path, and under it why its clip failed), each line whole.
    if (HWND tips = reinterpret_cast<HWND>(SendMessageW(impl().window, LVM_GETTOOLTIPS, 0, 0)))
        SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
    impl().notified = [this](const NMHDR& header) { return onListNotify(*this, header); };
    impl().contextMenu = [this](int x, int y) { showMenu(*this, x, y); };
    impl().filesDropped = [this](const std::vector<std::string>& paths) {
        if (OnFilesDropped)
            dispatchEvent([this, &paths] { OnFilesDropped(paths); });
    };
    // Files dropped over the list reach its form, which hands them on.
    DragAcceptFiles(owner.impl().window, TRUE);
}

void TListView::SetReadOnly(bool readOnly)
{
    HWND list = impl().window;
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    SetWindowLongPtrW(list, GWL_STYLE, readOnly ? style & ~LVS_EDITLABELS : style | LVS_EDITLABELS);
    rowsOf(impl()).editable = !readOnly;
}

void TListView::SetEllipsisInMiddle(bool inMiddle)
{
    rowsOf(impl()).ellipsisInMiddle = inMiddle;
    InvalidateRect(impl().window, nullptr, TRUE);
}

void TListView::AddColumn(const TListColumn& column)
{
    ListRows& rows = rowsOf(impl());
    std::wstring caption = platform::wideFromUtf8(column.Caption);
    LVCOLUMNW entry{};
    entry.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    entry.fmt = listFormat(column.Alignment);
    entry.cx = impl().form.impl().scaled(column.Width);
    entry.pszText = caption.data();
    entry.iSubItem = rows.columns;
    SendMessageW(impl().window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(rows.columns), reinterpret_cast<LPARAM>(&entry));
    ++rows.columns;
}

void TListView::AddItem(const TListItem& item)
{
    rowsOf(impl()).items.push_back(item);
    recount(impl(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

int TListView::ItemCount() const
{
    return rowsOf(impl()).count();
}

TListItem TListView::Item(int index) const
{
    const ListRows& rows = rowsOf(impl());
    if (index < 0 || index >= rows.count())
        return {};
    TListItem item = rows.row(index);
    // Only what the columns show: a cell without a column is not in the list.
    item.SubItems.resize(static_cast<std::size_t>(std::max(rows.columns - 1, 0)));
    return item;
}

void TListView::SetSource(const TListSource& source)
{
    ListRows& rows = rowsOf(impl());
    rows.source = &source;
    rows.items.clear();
    if (!rows.images) {
        // The warning sign is the only picture; rows without it keep its room empty.
        rows.images = warningImages();
        SendMessageW(impl().window, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rows.images));
    }
    RowsChanged();
}

void TListView::RowsAppended()
{
    recount(impl(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

// Each append is shown as it comes: nothing waits.
void TListView::ShowAppendedRows() {}

void TListView::RowsChanged()
{
    // The rows have moved: what was selected may now be another clip, so nothing is.
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageW(impl().window, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    recount(impl(), LVSICF_NOSCROLL);
    InvalidateRect(impl().window, nullptr, TRUE);
}

std::vector<int> TListView::SelectedRows() const
{
    std::vector<int> selected;
    for (auto row = SendMessageW(impl().window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); row >= 0;
         row = SendMessageW(impl().window, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))
        selected.push_back(static_cast<int>(row));
    return selected;
}

void TListView::AddMenuItem(const std::string& caption, TShortCut shown, std::function<void()> onClick)
{
    // A menu shows what follows a tab at the right of the item, where keys are named.
    std::wstring text = platform::wideFromUtf8(caption);
    if (shown != TShortCut::None)
        text += L"\t" + shortCutText(shown);
    rowsOf(impl()).menu.emplace_back(std::move(text), std::move(onClick));
}

} // namespace zav::widgets
