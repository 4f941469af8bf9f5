// The system's dialogs as the window uses them. The open dialog's filter, flags and
// answers; then, shown for real and answered as a user would: a typed name of a missing
// file, alone or among several, the initial folder and the proposed file; the message
// box's caption, text and icon, for a message and for an error no handler caught, and
// for a long run's message, the box that fits the screen and scrolls its details.
#include "platform/win32/WindowsApi.h"

#include <commdlg.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>

#include "app/texts/WindowTexts.h"
#include "generation/HeaderResult.h"
#include "platform/win32/WideText.h"
#include "support/TempFolder.h"
#include "widgets/Application.h"
#include "widgets/Form.h"
#include "widgets/OpenDialog.h"
#include "widgets/win32/Win32FileChooser.h"

namespace zav::widgets {
namespace {

using platform::utf8FromWide;
using platform::wideFromUtf8;

// The dialog's file-name box: a combo box on Windows, an edit box on Wine.
constexpr int FileNameCombo = 0x47c;
constexpr int FileNameEdit = 0x480;

// What onTick does with the next dialog. It is kept here because a timer callback is handed no
// pointer of the caller's. There is room for one use only: a second whenShown before the dialog
// comes up replaces the first.
std::function<void(HWND)> pendingUse;

// Called for each top-level window of the thread. #32770 is the class of the system's dialogs; the
// first visible one is stored through `result`, and FALSE then ends the enumeration.
BOOL CALLBACK takeShownDialog(HWND window, LPARAM result)
{
    std::array<wchar_t, 16> name{};
    GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    if (std::wstring(name.data()) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

HWND shownDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), takeShownDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs inside the dialog's own message loop, while the call that showed the dialog is still
// waiting in the test. Ticks that come before the dialog is visible do nothing, and the timer
// keeps running for the next try.
void CALLBACK onTick(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = shownDialog();
    if (!dialog)
        return;
    // The timer ends and the use is moved out before it is called: the use sends messages to the
    // dialog, and a further tick during that time would find the same dialog and call it again.
    KillTimer(nullptr, timer);
    auto use = std::move(pendingUse);
    use(dialog);
    // A dialog that its use left open would keep the test waiting forever.
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        ADD_FAILURE() << "the dialog was still open";
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// Runs `use` on the dialog that this thread shows next, once it is up.
void whenShown(std::function<void(HWND)> use)
{
    // Call this before Execute or ShowMessage, which return only when the dialog is closed.
    // Whatever `use` captures by reference has to live until then.
    pendingUse = std::move(use);
    SetTimer(nullptr, 0, 50, onTick);
}

// Holds at most 1023 characters and cuts longer texts short, so a long list needs a buffer of its
// own.
std::wstring textOf(HWND window)
{
    std::array<wchar_t, 1024> text{};
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// Sends what a click on the button would send to the dialog. SendMessageW returns after the dialog
// has handled it, so the caller can look at the result at once.
void press(HWND dialog, int button)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

void typeAndOpen(HWND dialog, const std::string& typed)
{
    HWND box = GetDlgItem(dialog, FileNameCombo) ? GetDlgItem(dialog, FileNameCombo) : GetDlgItem(dialog, FileNameEdit);
    // A failed ASSERT leaves only this function, with nothing pressed; onTick then finds the
    // dialog open and cancels it, so the test still ends.
    ASSERT_NE(box, nullptr) << "no file-name box";
    SetWindowTextW(box, wideFromUtf8(typed).c_str());
    press(dialog, IDOK);
}

std::string folderShownBy(HWND dialog)
{
    std::array<wchar_t, MAX_PATH> folder{};
    SendMessageW(dialog, CDM_GETFOLDERPATH, folder.size(), reinterpret_cast<LPARAM>(folder.data()));
    return utf8FromWide(folder.data());
}

TEST(Win32OpenDialog, StatesFiltersFlagsAndReadsAnswers)
{
    // The length is given because the text has nulls inside, where a plain literal would end. Each
    // name and each pattern list ends in a null and one more ends the whole: 24 + 12 + 4 + 2 + 1 =
    // 43.
    EXPECT_EQ(openDialogFilter({{"ZAV Files (*.zav;*.mp4)", {"*.zav", "*.mp4"}}, {"All", {"*"}}}),
              std::wstring(L"ZAV Files (*.zav;*.mp4)\0*.zav;*.mp4\0All\0*\0\0", 43));
    EXPECT_EQ(openDialogFilter({}), std::wstring(1, L'\0'));

    TFileRequest inspect;
    inspect.HideReadOnly = inspect.Resizable = true;
    // OFN_EXPLORER and OFN_NOCHANGEDIR are there without being requested; the second keeps the
    // dialog from changing the current directory of the process.
    EXPECT_EQ(openDialogFlags(inspect), DWORD{OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_ENABLESIZING});
    TFileRequest add = inspect;
    add.MultiSelect = true;
    EXPECT_EQ(openDialogFlags(add), openDialogFlags(inspect) | OFN_ALLOWMULTISELECT);

    struct Case {
        const char* name;
        std::wstring answer;
        std::vector<std::string> files;
    };
    // An answer of several files is the folder, then the names, with nulls between. The length 21
    // takes in a null after the last name, while 15 and 23 stop before it, so both endings must be
    // read. A drive's root already has its backslash and gets no second one, and a full path is
    // not joined to the folder.
    const Case cases[] = {
        {"one file", L"C:\\clips\\a.zav", {"C:\\clips\\a.zav"}},
        {"several", std::wstring(L"C:\\clips\0a.zav\0\uD55C.mp4", 21), {"C:\\clips\\a.zav", "C:\\clips\\한.mp4"}},
        {"several in a drive's root", std::wstring(L"C:\\\0a.zav\0b.k3g", 15), {"C:\\a.zav", "C:\\b.k3g"}},
        {"a full path among names",
         std::wstring(L"C:\\clips\0D:\\x.zav\0b.zav", 23),
         {"D:\\x.zav", "C:\\clips\\b.zav"}},
        {"nothing", L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filesInOpenDialogAnswer(c.answer), c.files) << c.name;
}

class Win32DialogShown : public ::testing::Test {
  protected:
    testing::TempFolder folder;
    TForm owner{"Owner"};
};

TEST_F(Win32DialogShown, TakesATypedNameOfAMissingFile)
{
    // The only file that exists; every other name below has to be returned although nothing is
    // there. The emoji takes two UTF-16 units, so it also tests the conversion both ways.
    folder.write("here.zav", "h");
    struct Case {
        const char* name;
        TOpenOptions options;
        std::string typed;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"one file", {ofHideReadOnly, ofEnableSizing}, "missing.zav_hdr", {folder.path("missing.zav_hdr")}},
        {"several files",
         {ofHideReadOnly, ofAllowMultiSelect, ofEnableSizing},
         "\"here.zav\" \"missing.mp4\"",
         {folder.path("here.zav"), folder.path("missing.mp4")}},
        {"several, typed alone", {ofAllowMultiSelect}, "missing.k3g", {folder.path("missing.k3g")}},
        {"a name outside the code page",
         {ofAllowMultiSelect},
         "\"鬱.zav\" \"😀.mp4\"",
         {folder.path("鬱.zav"), folder.path("😀.mp4")}},
    };
    for (const Case& c : cases) {
        TOpenDialog dialog(owner);
        dialog.Filter = "ZAV Files (*.zav;*.k3g;*.3gp;*.mp4)|*.zav;*.k3g;*.3gp;*.mp4";
        dialog.Options = c.options;
        dialog.InitialDir = folder.root();
        // The reference to `c` holds because Execute returns before the loop moves on to the next
        // case.
        whenShown([&c](HWND shown) { typeAndOpen(shown, c.typed); });
        EXPECT_TRUE(dialog.Execute()) << c.name;
        EXPECT_EQ(dialog.Files, c.files) << c.name;
    }
}

TEST_F(Win32DialogShown, OpensInTheFolderOfTheProposedFile)
{
    folder.makeFolder("clips");
    const std::string current = folder.write("clips/b.zav_hdr", "b");
    TOpenDialog dialog(owner);
    dialog.Filter = "ZAV_HDR Files (*.zav_hdr)|*.zav_hdr";
    dialog.Options = {ofHideReadOnly, ofEnableSizing};
    // Differs from the proposed file's folder on purpose of the check: the dialog must open in
    // "clips", so FileName takes precedence over InitialDir.
    dialog.InitialDir = folder.root();
    whenShown([&](HWND shown) {
        EXPECT_EQ(folderShownBy(shown), folder.path("clips"));
        press(shown, IDCANCEL);
    });
    dialog.FileName = current;
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, current) << "cancelling keeps the current file";

    // The window remembers folders with their final separator.
    for (const std::string& initial : {folder.root(), folder.path("clips\\")}) {
        whenShown([&](HWND shown) {
            // The dialog reports its folder without a final separator, so it is trimmed from the
            // expected path as well: "clips\" is compared as "clips".
            EXPECT_EQ(folderShownBy(shown), initial.substr(0, initial.find_last_not_of('\\') + 1)) << initial;
            press(shown, IDCANCEL);
        });
        // A new dialog has no FileName, which would otherwise decide the folder in place of
        // InitialDir.
        TOpenDialog fresh(owner);
        fresh.InitialDir = initial;
        EXPECT_FALSE(fresh.Execute());
    }
}

TEST_F(Win32DialogShown, ALoneFolderNameOpensThatFolder)
{
    folder.makeFolder("inner");
    TOpenDialog dialog(owner);
    dialog.Options = {ofAllowMultiSelect};
    dialog.InitialDir = folder.root();
    for (const std::string& typed : {std::string("inner"), folder.path("inner")}) {
        // OK on a folder's name moves the dialog into that folder and leaves it open. The use must
        // therefore cancel it itself, or onTick would report it, and Execute answers false.
        whenShown([&](HWND shown) {
            typeAndOpen(shown, typed);
            EXPECT_TRUE(IsWindowVisible(shown)) << typed;
            EXPECT_EQ(folderShownBy(shown), folder.path("inner")) << typed;
            press(shown, IDCANCEL);
        });
        EXPECT_FALSE(dialog.Execute()) << typed;
    }
}

// Filled while the box is up and read after it has closed. The texts are those of all child
// windows, the button's caption included, so the tests search them instead of relying on a
// position.
struct ShownBox {
    std::wstring title;
    std::vector<std::wstring> texts;
    bool hasIcon = false;
};

// Reads the message box that comes up and presses its OK.
void readBoxInto(ShownBox& box)
{
    whenShown([&box](HWND shown) {
        box.title = textOf(shown);
        for (HWND child = GetWindow(shown, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            // The box keeps a place for an icon, filled only when it has one.
            if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                box.hasIcon = box.hasIcon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
            else if (!textOf(child).empty())
                box.texts.push_back(textOf(child));
        }
        press(shown, IDOK);
    });
}

TEST(Win32MessageBox, IsCaptionedWithTheProgramsNameAndShowsTheText)
{
    const std::wstring title = wideFromUtf8(Application().Title());
    EXPECT_EQ(title, L"zav_app_tests") << "the program file's name up to its first dot";

    ShownBox message;
    readBoxInto(message);
    ShowMessage("잘 만들었네요");
    EXPECT_EQ(message.title, title);
    EXPECT_NE(std::find(message.texts.begin(), message.texts.end(), L"잘 만들었네요"), message.texts.end());
    EXPECT_FALSE(message.hasIcon);

    ShownBox error;
    readBoxInto(error);
    bool ranOn = false;
    // The exception is caught inside dispatchEvent and shown in a box, which the use set up above
    // reads and closes. The second event shows that control came back normally.
    dispatchEvent([] { throw std::runtime_error("Failed to set data for 'InitDirectory'"); });
    dispatchEvent([&ranOn] { ranOn = true; });
    EXPECT_EQ(error.title, title);
    EXPECT_NE(std::find(error.texts.begin(), error.texts.end(), L"Failed to set data for 'InitDirectory'"),
              error.texts.end());
    EXPECT_TRUE(error.hasIcon);
    EXPECT_TRUE(ranOn) << "the program goes on";
}

TEST(Win32MessageBox, AMessageOfManyFailuresFitsTheScreenAndScrollsItsDetails)
{
    std::vector<HeaderResult> results(400);
    for (std::size_t i = 0; i < results.size(); ++i) {
        results[i].ClipPath =
            "C:\\Users\\user\\Videos\\a-card-with-a-long-name\\DCIM\\holiday-" + std::to_string(1000 + i) + ".mp4";
        results[i].Outcome = HeaderOutcome::ZavNameTaken;
    }
    // The message names a few clips and counts the others, while the details hold a line for each
    // of the 400. Both are passed to ShowMessage, which shows them in separate controls.
    const std::string text = completionMessage(results);
    const std::string details = failureList(results);

    // The windows are gone once OK is pressed, so the use copies what it sees into these and the
    // checks follow after ShowMessage.
    RECT frame{};
    std::wstring title, shownText, shownDetails;
    LRESULT detailLines = 0;
    LONG_PTR detailsStyle = 0;
    bool okFocused = false;
    whenShown([&](HWND shown) {
        GetWindowRect(shown, &frame);
        title = textOf(shown);
        HWND area = FindWindowExW(shown, nullptr, L"EDIT", nullptr);
        ASSERT_NE(area, nullptr) << "no details";
        detailLines = SendMessageW(area, EM_GETLINECOUNT, 0, 0);
        detailsStyle = GetWindowLongPtrW(area, GWL_STYLE);
        // The length leaves out the closing null, hence the 1 added for GetWindowTextW; the resize
        // to the number of characters copied drops it again. textOf would cut this list off.
        std::wstring all(static_cast<std::size_t>(GetWindowTextLengthW(area)) + 1, L'\0');
        all.resize(static_cast<std::size_t>(GetWindowTextW(area, all.data(), static_cast<int>(all.size()))));
        shownDetails = all;
        shownText = textOf(FindWindowExW(shown, nullptr, L"STATIC", nullptr));
        okFocused = GetFocus() == GetDlgItem(shown, IDOK);
        press(shown, IDOK);
    });
    ShowMessage(text, details);

    EXPECT_LE(frame.right - frame.left, 1024);
    EXPECT_LE(frame.bottom - frame.top, 768);
    EXPECT_EQ(title, wideFromUtf8(Application().Title()));
    EXPECT_EQ(utf8FromWide(shownText), text);
    // An edit control counts lines as displayed, so 400 also means that no path was wrapped onto a
    // second line.
    EXPECT_EQ(detailLines, 400) << "every failed clip";
    EXPECT_TRUE(detailsStyle & WS_VSCROLL) << "the list scrolls";
    EXPECT_TRUE(detailsStyle & ES_READONLY);
    // Lines in an edit control end in \r\n, so the text before the first \r is the first clip's
    // whole line.
    EXPECT_EQ(shownDetails.substr(0, shownDetails.find(L'\r')),
              wideFromUtf8(results[0].ClipPath) + L" : 이미 같은 이름의 .zav 파일이 있음");
    EXPECT_TRUE(okFocused) << "Enter closes it";
}

} // namespace
} // namespace zav::widgets
