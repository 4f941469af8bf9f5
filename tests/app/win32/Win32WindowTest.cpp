// The window as Win32 shows it: the form's caption, outer bounds, colour and font, the
// controls' classes and places, the list's columns, and the keyboard: the focus starts
// on the first control, Tab and Shift+Tab move it through the dialog manager, Space
// (and, as in every Windows dialog, Enter) presses the focused button, and Ctrl+Z takes
// back the last run from any control.
#include "platform/win32/WindowsApi.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>

#include "../WindowTesting.h"
#include "app/fmMain.h"
#include "platform/win32/WideText.h"
#include "widgets/win32/Win32Font.h"
#include "widgets/win32/Win32Peers.h"

namespace zav {
namespace {

using widgets::TControl;

// The buffer starts zeroed, so a failed call reads as an empty name; a name over 63 characters
// comes back cut short.
std::wstring classOf(HWND window)
{
    std::array<wchar_t, 64> name{};
    GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    return name.data();
}

std::wstring textOf(HWND window)
{
    std::array<wchar_t, 256> text{};
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// RECT has no equality of its own, so the edges are copied here; PrintTo lets a failed check show
// both rectangles in figures.
struct Bounds {
    long left, top, right, bottom;

    bool operator==(const Bounds&) const = default;
    friend void PrintTo(const Bounds& b, std::ostream* os)
    {
        *os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
    }
};

Bounds boundsOf(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

Bounds boundsInForm(HWND control)
{
    RECT bounds;
    GetWindowRect(control, &bounds);
    // GetWindowRect answers in screen coordinates. Mapping from a null window means from the
    // screen, and the count of 2 treats the RECT as its top-left and bottom-right points, so both
    // corners move into the parent's client area.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
    return boundsOf(bounds);
}

HWND windowOf(const TControl& control)
{
    return control.impl().window;
}

// A key as the message loop hands it to the form (its short cuts, then the dialog
// manager), with Shift or Ctrl held or not.
void press(const widgets::TForm& form, WPARAM key, std::initializer_list<BYTE> held = {})
{
    std::array<BYTE, 256> keys{};
    // Starting from the present table leaves the other keys as they are; the top bit, 0x80, marks
    // a key as down. A posted or sent key message doesn't change this table, so modifiers have to
    // be written into it.
    GetKeyboardState(keys.data());
    for (BYTE modifier : held)
        keys[modifier] = 0x80;
    SetKeyboardState(keys.data());
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        // The focus is read afresh for each message: when the key going down moves it, as Tab
        // does, the key going up is aimed at the newly focused control.
        MSG msg{GetFocus(), message, key, 1, 0, {}};
        if (!widgets::handledByForm(form.impl(), msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The modifiers are let go again, or a later press without any would still be read as Shift or
    // Ctrl with the key.
    for (BYTE modifier : held)
        keys[modifier] = 0;
    SetKeyboardState(keys.data());
}

// Each test gets a form of its own, built before SetUp reads its scale. At another scale the skip
// in SetUp keeps the test body from running, as the expected places are plain pixels.
class Win32Window : public testing::WindowTest {
  protected:
    void SetUp() override
    {
        if (form.impl().scale != 1.0)
            GTEST_SKIP() << "the layout is checked at 96 dots per inch";
    }

    TForm1 form{","};
};

TEST_F(Win32Window, TheForm)
{
    form.Show();
    HWND window = form.impl().window;
    EXPECT_EQ(textOf(window), L"ZAV Header File Information. V0.1");
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(boundsOf(outer), (Bounds{288, 175, 288 + 314, 175 + 381}));

    // An empty stretch of the form, between the information lines and the list.
    HDC dc = GetDC(window);
    // The point is in client coordinates: y = 96 lies below the top of Label3 at 80 and above the
    // list, which starts at 104.
    EXPECT_EQ(GetPixel(dc, 150, 96), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(window, dc);

    const auto font = reinterpret_cast<HFONT>(SendMessageW(windowOf(form.Button1), WM_GETFONT, 0, 0));
    // WM_GETFONT gives null for a control left with the system font, and the checks below need a
    // real handle.
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(widgets::showsCharacter(font, L'\uD55C'))
        << "drawn with " << platform::utf8FromWide(widgets::faceOf(font));
    // Paths read as their readers write them: with a won sign in a Korean locale (in the
    // Korean face), with a backslash in any other.
    if (widgets::readerOfUserLocale() == widgets::TFontReader::Other)
        EXPECT_FALSE(widgets::drawsWonForBackslash(font))
            << "drawn with " << platform::utf8FromWide(widgets::faceOf(font));
    else
        EXPECT_TRUE(widgets::drawsCharacter(font, L'\uD55C')) << "Hangul from the face itself";
    LOGFONTW described{};
    GetObjectW(font, sizeof described, &described);
    // A negative height measures the characters without their internal leading. Eight points at 96
    // dots per inch make 8 * 96 / 72 = 10.67, rounded to 11.
    EXPECT_EQ(described.lfHeight, -11);
}

TEST_F(Win32Window, TheControls)
{
    struct Place {
        const TControl& control;
        const wchar_t* windowClass;
        Bounds bounds;
        const wchar_t* text;
    };
    for (const Place& p : {Place{form.Button1, L"Button", {8, 8, 297, 41}, L"ZAV_HDR 파일 정보확인하기"},
                           Place{form.Button3, L"Button", {8, 312, 113, 345}, L"리스트에 추가"},
                           Place{form.Button2, L"Button", {120, 312, 297, 345}, L"리스트로 ZAV_HDR 만들기"},
                           Place{form.ListView1, L"SysListView32", {8, 104, 297, 305}, L""}}) {
        // Windows takes class names without regard to case, hence the TRUE. The result is compared
        // with CSTR_EQUAL because unequal strings also give a nonzero value.
        EXPECT_EQ(CompareStringOrdinal(classOf(windowOf(p.control)).c_str(), -1, p.windowClass, -1, TRUE), CSTR_EQUAL)
            << p.control.Name();
        EXPECT_EQ(boundsInForm(windowOf(p.control)), p.bounds) << p.control.Name();
        EXPECT_EQ(textOf(windowOf(p.control)), p.text) << p.control.Name();
    }

    form.Label2.SetCaption("사이즈 : 1,000   (.zav파일 : 1,000) Bytes");
    HWND label = windowOf(form.Label2);
    EXPECT_EQ(CompareStringOrdinal(classOf(label).c_str(), -1, L"Static", -1, TRUE), CSTR_EQUAL);
    const Bounds bounds = boundsInForm(label);
    EXPECT_EQ(bounds.left, 8);
    EXPECT_EQ(bounds.top, 64);
    HDC dc = GetDC(label);
    // A fresh device context holds the system font, so the label's own must be selected before
    // measuring, or the width would belong to another face.
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    const std::wstring text = textOf(label);
    SIZE extent;
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ReleaseDC(label, dc);
    EXPECT_EQ(bounds.right - bounds.left, extent.cx) << "a label is as wide as its text";
    EXPECT_GE(bounds.bottom - bounds.top, 13);
    EXPECT_EQ(boundsInForm(windowOf(form.Label1)).top, 48);
    EXPECT_EQ(boundsInForm(windowOf(form.Label3)).top, 80);
}

TEST_F(Win32Window, TheListIsAReadOnlyReportOfTwoColumns)
{
    HWND list = windowOf(form.ListView1);
    const auto style = GetWindowLongPtrW(list, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_FALSE(style & LVS_EDITLABELS);
    // The header control knows how many columns there are. The loop below reads columns 0 and 1,
    // so a wrong count stops the test here.
    ASSERT_EQ(SendMessageW(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0), 2);
    struct Column {
        const wchar_t* caption;
        int width;
        int format;
    };
    const Column columns[] = {{L"파일명", 190, LVCFMT_LEFT}, {L"사이즈", 80, LVCFMT_RIGHT}};
    for (int i = 0; i < 2; ++i) {
        std::array<wchar_t, 64> caption{};
        LVCOLUMNW column{};
        // The mask picks the fields the list fills in; for the text it also needs the buffer and
        // its size set beforehand.
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = caption.data();
        column.cchTextMax = static_cast<int>(caption.size());
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)));
        EXPECT_EQ(std::wstring(caption.data()), columns[i].caption);
        EXPECT_EQ(column.cx, columns[i].width);
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, columns[i].format);
    }
}

TEST_F(Win32Window, TheKeyboardMovesThroughTheControlsInOrderAndSpacePresses)
{
    HWND window = form.impl().window;
    // Tab order is not the order on screen: Button2 stands at the bottom right, yet comes before
    // the list and Button3. The remainder closes the ring, so index 3 leads back to index 0.
    const std::vector<HWND> order{windowOf(form.Button1), windowOf(form.Button2), windowOf(form.ListView1),
                                  windowOf(form.Button3)};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(GetNextDlgTabItem(window, order[i], FALSE), order[(i + 1) % order.size()]) << i;

    form.Show();
    EXPECT_EQ(GetFocus(), order[0]) << "the focus starts on the first control";
    press(form, VK_TAB);
    EXPECT_EQ(GetFocus(), order[1]);
    press(form, VK_TAB);
    EXPECT_EQ(GetFocus(), order[2]);
    press(form, VK_TAB, {VK_SHIFT});
    EXPECT_EQ(GetFocus(), order[1]) << "Shift+Tab goes back";

    // Going back has left the focus on Button2. A push button clicks when Space is released, so
    // the press needs its key-up message too.
    press(form, VK_SPACE);
    EXPECT_EQ(messages(), std::vector{plain("잘 만들었네요")}) << "Space presses Button2";
    // As in every Windows dialog, the focused push button is the default one.
    press(form, VK_RETURN);
    EXPECT_EQ(messages().size(), 2u) << "Enter presses Button2 too";
}

TEST_F(Win32Window, CtrlZTakesBackTheLastRunWhicheverControlHasTheFocus)
{
    form.Show();
    const std::vector<const TControl*> controls{&form.Button1, &form.Button2, &form.ListView1, &form.Button3};
    for (const TControl* control : controls) {
        SetFocus(windowOf(*control));
        ASSERT_EQ(GetFocus(), windowOf(*control)) << control->Name();
        // Messages pile up over the loop, so each turn compares with the count just before its own
        // press.
        const std::size_t before = messages().size();
        press(form, 'Z', {VK_CONTROL});
        ASSERT_EQ(messages().size(), before + 1) << control->Name() << ": one press, one answer";
        EXPECT_EQ(messages().back(), plain("되돌릴 작업이 없어요.")) << control->Name();
    }
    // The four controls have given four answers; with Ctrl released, this fifth press must leave
    // the count there.
    press(form, 'Z');
    EXPECT_EQ(messages().size(), 4u) << "Z alone is no short cut";
}

} // namespace
} // namespace zav
