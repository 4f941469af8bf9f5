// The window's list on Win32, used as a desktop user uses it: files dropped from a file
// manager, the Delete key on selected rows and the menu of rows (Shift+F10 too), long
// paths shortened in their middle with the whole path in the tooltip, and rows that show
// what writing did, or why a size is unknown, with a warning sign and a tooltip.
#include "platform/win32/WindowsApi.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

#include "../WindowTesting.h"
#include "app/fmMain.h"
#include "platform/win32/WideText.h"
#include "support/HeldOpen.h"
#include "widgets/win32/Win32Peers.h"

namespace zav {
namespace {

using widgets::TListItem;

// Set from the timer's callback, which has no way to reach the fixture, and cleared by
// menuComesUpWhen before each try.
bool menuWasShown = false;
// Not cleared when no menu comes up: after a false answer it still holds the names of an earlier
// menu.
std::vector<std::string> shownMenuItems; // as the menu that came up last names them

// #32768 is the system's window class for popup menus. The result is TRUE even after a find, so
// the search goes on, and with two menus up the names of the later one remain.
BOOL CALLBACK noteShownMenu(HWND window, LPARAM)
{
    std::array<wchar_t, 16> name{};
    GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    if (std::wstring(name.data()) != L"#32768" || !IsWindowVisible(window))
        return TRUE;
    menuWasShown = true;
    shownMenuItems.clear();
    // MN_GETHMENU asks the menu's window for the menu it shows. With a null answer the loop below
    // is skipped and the list of names stays empty.
    auto* menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        std::array<wchar_t, 128> text{};
        GetMenuStringW(menu, static_cast<UINT>(i), text.data(), static_cast<int>(text.size()), MF_BYPOSITION);
        shownMenuItems.push_back(platform::utf8FromWide(text.data()));
    }
    return TRUE;
}

// Notes a popup menu that is up, and closes it unchosen.
void CALLBACK closeShownMenu(HWND, UINT, UINT_PTR, DWORD)
{
    // Runs inside the menu's own message loop, which goes on delivering timer ticks while the call
    // that opened the menu is blocked. EndMenu then lets that call return.
    EnumThreadWindows(GetCurrentThreadId(), noteShownMenu, 0);
    if (menuWasShown)
        EndMenu();
}

// Compares two views of one list: rows() asks the form's ListView1, while shownCell, shownImage
// and tooltip ask through the native window's messages. A test that needs both to agree must check
// both. Input goes in as window messages too, sent directly, so its effect is there when the
// helper returns.
class Win32WindowList : public testing::WindowTest {
  protected:
    HWND list() const { return form.ListView1.impl().window; }

    std::vector<TListItem> rows() const
    {
        std::vector<TListItem> items;
        for (int i = 0; i < form.ListView1.ItemCount(); ++i)
            items.push_back(form.ListView1.Item(i));
        return items;
    }
    // What the list itself shows in a cell, asked as a screen reader would.
    std::string shownCell(int row, int column) const
    {
        // The row travels in wParam and only the column in the structure. Text past 511 characters
        // would be cut.
        std::array<wchar_t, 512> text{};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        SendMessageW(list(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return platform::utf8FromWide(text.data());
    }
    // Whether the list shows `path` in the row, whole or with its middle given way.
    ::testing::AssertionResult showsPath(int row, const std::string& path) const
    {
        const std::string shown = shownCell(row, 0);
        // With the ellipsis found, what stands before it must begin the path and what follows must
        // end it: C:\cl…01.mp4 fits C:\clips\0001.mp4. The length of the ellipsis is taken with
        // strlen because it is several bytes long in UTF-8.
        const std::size_t gap = shown.find("…");
        if (shown == path || (gap != std::string::npos && path.starts_with(shown.substr(0, gap)) &&
                              path.ends_with(shown.substr(gap + std::strlen("…")))))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row " << row << " shows '" << shown << "' for " << path;
    }
    // Whether a context menu came up for a right click at `at` in the list's client area,
    // or from the keyboard without a point; it is closed again unchosen.
    bool menuComesUp(std::optional<POINT> at) const
    {
        // The point -1, -1 is how WM_CONTEXTMENU says that the keyboard asked. A real click is
        // given in screen coordinates, hence the conversion from the list's client area.
        POINT screen{-1, -1};
        if (at) {
            screen = *at;
            ClientToScreen(list(), &screen);
        }
        return menuComesUpWhen([&] {
            // Goes to the form with the list's handle in wParam, the way a child's unhandled
            // context menu request reaches its parent.
            SendMessageW(form.impl().window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list()),
                         MAKELPARAM(screen.x, screen.y));
        });
    }
    bool menuComesUpWhen(const std::function<void()>& ask) const
    {
        // `ask` must not return before its menu is closed. The timer is therefore set first, and
        // it can only tick while a menu's loop runs inside `ask`. Without a menu `ask` comes
        // straight back and the flag stays false.
        menuWasShown = false;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, closeShownMenu);
        ask();
        KillTimer(nullptr, timer);
        return menuWasShown;
    }
    // Shift+F10 in the list, as the message loop hands it on: a system key, F10.
    void pressShiftF10() const
    {
        std::array<BYTE, 256> keys{};
        GetKeyboardState(keys.data());
        // The high bit marks a key as held down. SetKeyboardState changes the state that this
        // thread's GetKeyState reads, so no real key press is needed.
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys.data());
        SetFocus(list());
        for (UINT message : {WM_SYSKEYDOWN, WM_SYSKEYUP}) {
            MSG msg{list(), message, VK_F10, 1, 0, {}};
            // Follows the order of a message loop: the form may take the key first, and only a
            // message it leaves is translated and dispatched. Sending the key straight to the list
            // would pass over the form's part.
            if (!widgets::handledByForm(form.impl(), msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // Shift is let go again, or later keys in this thread would count as shifted.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys.data());
    }
    POINT pointOnRow(int row) const
    {
        RECT bounds{};
        // LVM_GETITEMRECT reads from `left` which part of the row is wanted before it overwrites
        // the rectangle. The centre is in client coordinates, as menuComesUp expects.
        bounds.left = LVIR_LABEL;
        SendMessageW(list(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
        return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }
    int shownImage(int row) const
    {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        SendMessageW(list(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // I_IMAGENONE stands for a row without a picture; the tests take image 0 as the warning
        // sign.
        return item.iImage;
    }
    std::string tooltip(int row) const
    {
        std::array<wchar_t, 512> text{};
        NMLVGETINFOTIPW tip{};
        // Plays the list's part: this is the notification a list sends its parent when a tooltip
        // is due. The form writes into `text`, which stays empty if it has nothing to say.
        tip.hdr = {list(), static_cast<UINT_PTR>(GetDlgCtrlID(list())), LVN_GETINFOTIPW};
        tip.pszText = text.data();
        tip.cchTextMax = static_cast<int>(text.size());
        tip.iItem = row;
        SendMessageW(form.impl().window, WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
        return platform::utf8FromWide(text.data());
    }
    void select(std::initializer_list<int> selected) const
    {
        LVITEMW state{};
        // The mask limits the change to the selected state. Row -1 means all rows, so the old
        // selection is cleared first, and an empty list of rows just deselects.
        state.stateMask = LVIS_SELECTED;
        SendMessageW(list(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
        state.state = LVIS_SELECTED;
        for (int row : selected)
            SendMessageW(list(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    }
    void pressDelete() const
    {
        SetFocus(list());
        // Sent directly to the list's window, without the handledByForm step that pressShiftF10
        // takes. The 1 is the repeat count.
        SendMessageW(list(), WM_KEYDOWN, VK_DELETE, 1);
        SendMessageW(list(), WM_KEYUP, VK_DELETE, 1);
    }
    // What a file manager sends: the paths after a DROPFILES header, dropped at a point of the form.
    void drop(const std::vector<std::string>& paths, POINT at) const
    {
        std::wstring names;
        for (const std::string& path : paths)
            names += platform::wideFromUtf8(path) + L'\0';
        // Each name has its own null and one more ends the list. For the single path C:\a.mp4 that
        // makes 8 + 1 + 1 = 10 characters, or 20 bytes after the header.
        names += L'\0';
        const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
        // GHND clears the memory, so fNC stays FALSE and `pt` counts as a point in the form's
        // client area.
        HGLOBAL memory = GlobalAlloc(GHND, size);
        auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
        header->pFiles = sizeof(DROPFILES);
        header->pt = at;
        header->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        // The memory goes along with the message and is the receiver's to release with DragFinish,
        // so it is neither used nor freed here afterwards.
        SendMessageW(form.impl().window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }

    TForm1 form{","};
};

// A drop handed on by another program can carry a handle that means nothing here:
// memory of that program (so nothing of this one, or whatever this one keeps at that
// address), a drop already finished, or one laid out wrong. None of them may crash the
// window: each is refused with the message, and the list stays as it was.
TEST_F(Win32WindowList, DropsThatCannotBeReadAreRefusedWithAMessage)
{
    const std::string clip = folder.write("a.mp4", "a");
    // A block of this program laid out as a drop, then spoilt by `spoil`.
    const auto madeDrop = [&clip](const std::function<void(DROPFILES&, std::size_t&)>& spoil) {
        const std::wstring names = platform::wideFromUtf8(clip) + L'\0' + L'\0';
        std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
        DROPFILES header{};
        header.pFiles = sizeof(DROPFILES);
        header.pt = {50, 150};
        header.fWide = TRUE;
        spoil(header, size);
        HGLOBAL memory = GlobalAlloc(GHND, size);
        auto* bytes = static_cast<char*>(GlobalLock(memory));
        std::memcpy(bytes, &header, std::min(size, sizeof header));
        if (size > sizeof header)
            std::memcpy(bytes + sizeof header, names.data(),
                        std::min(size - sizeof header, names.size() * sizeof(wchar_t)));
        GlobalUnlock(memory);
        return memory;
    };
    // Memory that nothing of this program holds: reserved and given back.
    void* unmapped = VirtualAlloc(nullptr, 1 << 16, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_TRUE(unmapped);
    VirtualFree(unmapped, 0, MEM_RELEASE);
    static const DROPFILES notABlock{sizeof(DROPFILES), {50, 150}, FALSE, TRUE};
    const auto spoilt = [&madeDrop](const std::function<void(DROPFILES&, std::size_t&)>& spoil) {
        return reinterpret_cast<WPARAM>(madeDrop(spoil));
    };
    const struct {
        const char* what;
        WPARAM handle;
    } drops[] = {
        {"no handle", 0},
        {"memory nothing holds", reinterpret_cast<WPARAM>(unmapped)},
        {"readable memory that is no block", reinterpret_cast<WPARAM>(&notABlock)},
        {"a block too short for its header",
         spoilt([](DROPFILES&, std::size_t& size) { size = sizeof(DROPFILES) - 4; })},
        {"names that start past the block's end",
         spoilt([](DROPFILES& header, std::size_t&) { header.pFiles = 1 << 20; })},
        {"names that do not end in the block",
         spoilt([](DROPFILES&, std::size_t& size) { size -= 2 * sizeof(wchar_t); })},
        // Made last, so that no block made after it takes its handle.
        {"a drop already finished", spoilt([](DROPFILES&, std::size_t&) {})},
    };
    GlobalFree(reinterpret_cast<HGLOBAL>(drops[std::size(drops) - 1].handle));
    for (const auto& bad : drops) {
        const std::size_t before = messages().size();
        SendMessageW(form.impl().window, WM_DROPFILES, bad.handle, 0);
        EXPECT_EQ(rows(), std::vector<TListItem>{}) << bad.what;
        ASSERT_EQ(messages().size(), before + 1) << bad.what;
        EXPECT_EQ(messages().back(), plain("끌어다 놓은 것을 읽을 수 없어서 아무것도 넣지 않았어요. "
                                           "\"리스트에 추가\"로 넣어 주세요."))
            << bad.what;
    }
    drop({clip}, {50, 150});
    EXPECT_EQ(rows(), (std::vector<TListItem>{{clip, {"1"}}})) << "a sound drop after them is taken";
}

TEST_F(Win32WindowList, DroppedClipsAndFoldersJoinTheListWhereTheListIs)
{
    const std::string first = folder.write("loose/z.k3g", "zz");
    const std::string dropped = folder.makeFolder("dropped");
    folder.write("dropped/A.mp4", "a");
    folder.write("dropped/notes.txt", "not a clip");

    drop({first}, {20, 20});
    EXPECT_EQ(rows(), std::vector<TListItem>{}) << "a drop on Button1 is no drop on the list";
    // `first` can be dropped again because the drop before was refused. The folder gives only its
    // clip, A.mp4, and notes.txt is passed over.
    drop({first, dropped}, {50, 150});
    EXPECT_EQ(rows(), (std::vector<TListItem>{{first, {"2"}}, {folder.path("dropped/A.mp4"), {"1"}}}));
    EXPECT_TRUE(showsPath(1, folder.path("dropped/A.mp4")));
    EXPECT_EQ(shownCell(1, 1), "1");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Win32WindowList, DeleteTakesTheSelectedRowsOut)
{
    std::vector<std::string> clips;
    // Each file holds its own name as content, five characters, which is where the size 5 below
    // comes from.
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"})
        clips.push_back(folder.write(std::string("clips/") + name, name));
    willChoose(clips);
    form.Button3.Click();
    EXPECT_EQ(ListView_GetItemCount(list()), 4);

    // Two rows that are not neighbours show whether row numbers are kept straight: if row 0 went
    // first and then row 2 of what remained, d.mp4 would be lost and c.mp4 would stay.
    select({0, 2});
    pressDelete();
    EXPECT_EQ(rows(), (std::vector<TListItem>{{clips[1], {"5"}}, {clips[3], {"5"}}}));
    EXPECT_EQ(ListView_GetItemCount(list()), 2);
    EXPECT_TRUE(showsPath(1, clips[3]));
    EXPECT_EQ(form.ListView1.SelectedRows(), std::vector<int>{}) << "no other clip is selected in their place";

    pressDelete();
    EXPECT_EQ(rows().size(), 2u) << "nothing selected, nothing taken out";
    // Only the rows went; the files are still in their folder.
    EXPECT_EQ(folder.list("clips"), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4", "d.mp4"}));
}

TEST_F(Win32WindowList, RowsShowWhatWritingDidWithTheirClips)
{
    const std::string good = folder.write("clips/good.mp4", "g");
    const std::string taken = folder.write("clips/taken.mp4", "t");
    // Takes the name that taken.mp4 needs for its result, so that one of the two clips fails.
    folder.write("clips/taken.zav", "another clip");
    willChoose({good, taken});
    form.Button3.Click();
    EXPECT_EQ(tooltip(0), good) << "before a run, the full path";

    form.Button2.Click();
    EXPECT_EQ(shownImage(0), I_IMAGENONE);
    EXPECT_EQ(tooltip(0), folder.path("clips/good.zav"));
    EXPECT_EQ(shownImage(1), 0) << "a warning sign on the failed row";
    EXPECT_EQ(tooltip(1), taken + "\n이미 같은 이름의 .zav 파일이 있음") << "the path, and under it why";
    EXPECT_TRUE(showsPath(1, taken)) << "the cells stay as listed";
}

TEST_F(Win32WindowList, LongPathsGiveWayInTheMiddleAndTheirTooltipsShowThemWhole)
{
    std::vector<std::string> clips;
    // The names differ only just before the extension, so cutting the end off would make both rows
    // look the same.
    for (const char* name : {"clip0001.mp4", "clip0002.mp4"})
        clips.push_back(folder.write(std::string("a-long-folder-name/another-long-folder-name/card/") + name, "c"));
    willChoose(clips);
    form.Button3.Click();

    EXPECT_EQ(SendMessageW(list(), LVM_GETCOLUMNWIDTH, 0, 0), 190) << "the column keeps its width";
    for (int row = 0; row < 2; ++row) {
        const std::string shown = shownCell(row, 0);
        EXPECT_NE(shown, clips[static_cast<std::size_t>(row)]) << "too long for the column";
        EXPECT_TRUE(showsPath(row, clips[static_cast<std::size_t>(row)]));
        EXPECT_TRUE(shown.ends_with(row == 0 ? "0001.mp4" : "0002.mp4")) << shown << ": each row shows its own end";
        EXPECT_EQ(tooltip(row), clips[static_cast<std::size_t>(row)]);
    }
    EXPECT_EQ(shownCell(0, 1), "1") << "short cells stay whole";
}

TEST_F(Win32WindowList, TheMenuComesUpOnRowsOnly)
{
    std::vector<std::string> clips;
    for (const char* name : {"a.mp4", "b.mp4"})
        clips.push_back(folder.write(std::string("clips/") + name, name));
    willChoose(clips);
    form.Button3.Click();
    RECT client{};
    GetClientRect(list(), &client);

    select({0});
    // Row 0 is selected here, yet no menu comes: for the mouse the place of the click decides, not
    // the selection.
    EXPECT_FALSE(menuComesUp(POINT{20, client.bottom - 5})) << "below the last row";
    // Row 1 is not selected, and the click on it is enough.
    EXPECT_TRUE(menuComesUp(pointOnRow(1)));
    EXPECT_TRUE(menuComesUp(std::nullopt)) << "from the keyboard, for the selection";
    select({});
    EXPECT_FALSE(menuComesUp(std::nullopt)) << "from the keyboard with no row selected";
    EXPECT_EQ(rows().size(), 2u) << "a menu closed unchosen takes nothing out";
}

TEST_F(Win32WindowList, ShiftF10OpensTheMenuWhichNamesTheKeysOfItsCommands)
{
    const std::string clip = folder.write("clips/a.mp4", "a");
    willChoose({clip});
    form.Button3.Click();

    select({0});
    EXPECT_TRUE(menuComesUpWhen([this] { pressShiftF10(); }));
    EXPECT_EQ(shownMenuItems,
              (std::vector<std::string>{"목록에서 빼기\tDel", "마지막 작업 되돌리기\tCtrl+Z", "지난 작업 보기..."}));
    select({});
    EXPECT_FALSE(menuComesUpWhen([this] { pressShiftF10(); })) << "with no row selected";
}

TEST_F(Win32WindowList, AHeldClipKeepsItsSizeTextAndItsTooltipSaysWhy)
{
    const std::string clip = folder.write("clips/busy.mp4", "12345");
    {
        // Holds the clip only while it is being listed. The checks come after the release, so they
        // also show that neither the size nor the reason is worked out anew when asked for.
        testing::HeldOpen holder(clip);
        willChoose({clip});
        form.Button3.Click();
    }
    EXPECT_EQ(shownCell(0, 1), "-1");
    EXPECT_EQ(tooltip(0), clip + "\n다른 프로그램이 쓰고 있어서 크기를 읽을 수 없음");
    EXPECT_EQ(shownImage(0), I_IMAGENONE) << "listed, not failed: no warning sign yet";
}

} // namespace
} // namespace zav
