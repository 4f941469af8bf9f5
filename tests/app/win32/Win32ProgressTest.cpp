// The progress dialog on Win32: shown over the window, which waits disabled meanwhile;
// "done / total" on the bar's line; the Cancel button heard at the next update; the
// window enabled again when it goes.
#include "platform/win32/WindowsApi.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/win32/WideText.h"
#include "widgets/Form.h"
#include "widgets/win32/Win32Peers.h"
#include "widgets/win32/Win32ProgressDialog.h"

namespace zav::widgets {
namespace {

// Each pass hands the child found last back to FindWindowExW, which goes on from the one after it:
// index 0 takes one pass, index 1 takes two.
HWND childOfClass(HWND parent, const wchar_t* windowClass, int index = 0)
{
    HWND child = nullptr;
    for (int i = 0; i <= index; ++i)
        child = FindWindowExW(parent, child, windowClass, nullptr);
    return child;
}

std::string textOf(HWND window)
{
    std::array<wchar_t, 256> text{};
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return platform::utf8FromWide(text.data());
}

TEST(Win32Progress, ShowsHowManyAreDoneOverTheDisabledWindowAndHearsCancel)
{
    TForm owner("Owner");
    owner.Show();
    Win32ProgressDialog dialog;
    dialog.Show("Zavhdrinfo", "리스트에 추가하고 있어요", 3, 10);
    HWND window = dialog.Window();
    ASSERT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(textOf(window), "Zavhdrinfo");
    EXPECT_EQ(textOf(childOfClass(window, L"Static", 0)), "리스트에 추가하고 있어요");
    EXPECT_EQ(textOf(childOfClass(window, L"Static", 1)), "3 / 10");
    HWND bar = childOfClass(window, PROGRESS_CLASSW);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 3);
    // With FALSE, PBM_GETRANGE answers the high limit, here the total of 10.
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 10);
    EXPECT_FALSE(IsWindowEnabled(owner.impl().window)) << "the window waits for the work";

    EXPECT_TRUE(dialog.Update(10));
    EXPECT_EQ(textOf(childOfClass(window, L"Static", 1)), "10 / 10");

    HWND cancel = childOfClass(window, L"Button");
    EXPECT_EQ(textOf(cancel), "취소");
    // The click is posted, so it waits in the thread's queue. Nothing here pumps that queue, so
    // the dialog can learn of the click only if Update fetches messages itself.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    EXPECT_FALSE(dialog.Update(10)) << "Cancel is heard at the next update";

    dialog.Hide();
    // The handle taken before Hide shows that the window is destroyed and not merely made
    // invisible.
    EXPECT_FALSE(IsWindow(window));
    // The owner must accept input again, or the user would be left with a dead window.
    EXPECT_TRUE(IsWindowEnabled(owner.impl().window));
}

} // namespace
} // namespace zav::widgets
