// The parts of the widget layer that every host shares: filters, the application's
// title, where a window goes on its screen, and the open dialog's memory of its current
// file name.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowTesting.h"
#include "support/HostTesting.h"
#include "widgets/Application.h"
#include "widgets/FileFilter.h"
#include "widgets/Form.h"
#include "widgets/OpenDialog.h"
#include "widgets/ScreenPlace.h"

namespace zav::widgets {
namespace {

TEST(FileFilters, ReadTheDescriptionAndPatternForm)
{
    struct Case {
        const char* filter;
        std::vector<TFileFilter> filters;
    };
    // Descriptions and pattern lists alternate between '|' signs, and ';' parts the patterns.
    // Empty patterns are dropped, so "*.a;;*.b;" gives two, and a description with nothing after
    // it still makes a filter, one without patterns.
    const Case cases[] = {
        {"", {}},
        {"ZAV_HDR Files (*.zav_hdr)|*.zav_hdr", {{"ZAV_HDR Files (*.zav_hdr)", {"*.zav_hdr"}}}},
        {"Clips|*.zav;*.mp4|All|*", {{"Clips", {"*.zav", "*.mp4"}}, {"All", {"*"}}}},
        {"Odd|*.a;;*.b;", {{"Odd", {"*.a", "*.b"}}}},
        {"No patterns", {{"No patterns", {}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFileFilters(c.filter), c.filters) << c.filter;
}

TEST(ApplicationTitle, IsTheProgramNameUpToItsFirstDotWithTheRestInLowerCase)
{
    struct Case {
        const char* program;
        const char* title;
    };
    // The folder is cut off before the dot is looked for, so "/opt/v1.2/APP" gives "App" and not
    // "v1". The first letter keeps its case: "zavhdrinfo" stays as it is.
    const Case cases[] = {
        {"/usr/bin/ZavHdrInfo", "Zavhdrinfo"},
        {"/opt/x/ZavHdrInfo.exe", "Zavhdrinfo"},
        {"/opt/x/zavhdrinfo", "zavhdrinfo"},
        {"/opt/My.Tool.bin", "My"},
        {"/opt/v1.2/APP", "App"},
        {"/opt/X", "X"},
    };
    for (const Case& c : cases) {
        // Written with '/', the paths are given in the host's own spelling.
        std::string program = c.program;
        std::replace(program.begin(), program.end(), '/', testing::host::directorySeparator());
        EXPECT_EQ(applicationTitleOf(program), c.title) << program;
    }
}

TEST(ScreenPlace, KeepsTheWantedPlaceWhereTheWindowFitsAndMovesItJustEnoughWhereItDoesNot)
{
    struct Case {
        const char* name;
        TScreenRect available;
        TScreenPoint wanted;
        int width, height;
        TScreenPoint place;
    };
    // A rectangle is left, top, width, height. On the second screen the right edge is 1366 + 1920
    // = 3286, so a window 314 wide goes to 3286 - 314 = 2972, and down to 1040 - 381 = 659. Where
    // the window is larger than the area, the left or top edge wins: 728 - 762 = -34 becomes 0.
    const Case cases[] = {
        {"fits at 96 dpi, task bar below", {0, 0, 1366, 728}, {288, 175}, 314, 381, {288, 175}},
        {"fits to the last pixel", {0, 0, 602, 556}, {288, 175}, 314, 381, {288, 175}},
        {"twice the scale in Qt's coordinates: up just enough", {0, 0, 683, 384}, {288, 175}, 314, 381, {288, 3}},
        {"too narrow: left just enough", {0, 0, 500, 600}, {288, 175}, 314, 381, {186, 175}},
        {"192 dpi, taller than the area: top edge on it", {0, 0, 1366, 728}, {288, 175}, 628, 762, {288, 0}},
        {"larger both ways: top-left corner on it", {0, 0, 800, 600}, {288, 175}, 1000, 700, {0, 0}},
        {"panels at the left and top", {64, 27, 1302, 741}, {10, 10}, 314, 381, {64, 27}},
        {"a second screen to the right", {1366, 0, 1920, 1040}, {3200, 900}, 314, 381, {2972, 659}},
        {"a screen left of the main one", {-1280, 0, 1280, 984}, {-100, 175}, 314, 381, {-314, 175}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnScreen(c.available, c.wanted, c.width, c.height), c.place) << c.name;
}

TEST(ScreenPlace, AWindowLargerThanTheAreaIsMadeAsLargeAsTheArea)
{
    struct Case {
        const char* name;
        TScreenRect available;
        int width, height;
        TScreenRect fitted;
    };
    // Width and height are fitted apart. In the second case 381 is more than the 371 available, so
    // the window gets top 13 and height 371, while its width of 314 fits and it stays at left 288.
    const Case cases[] = {
        {"fits: kept as asked", {0, 0, 1366, 728}, 314, 381, {288, 175, 314, 381}},
        {"twice the scale under a panel above, in Qt's coordinates", {0, 13, 683, 371}, 314, 381, {288, 13, 314, 371}},
        {"larger both ways", {0, 0, 800, 600}, 1000, 700, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        const TScreenRect got = fitOnScreen(c.available, {288, 175}, c.width, c.height);
        // Compared as lists of numbers, so that a failure prints all four values of both sides.
        EXPECT_EQ((std::vector<int>{got.Left, got.Top, got.Width, got.Height}),
                  (std::vector<int>{c.fitted.Left, c.fitted.Top, c.fitted.Width, c.fitted.Height}))
            << c.name;
    }
}

class WithStandIns : public testing::WindowTest {};

TEST_F(WithStandIns, TheOpenDialogKeepsTheFirstChosenFileAcrossCancelledUses)
{
    TForm owner("Owner");
    TOpenDialog dialog(owner);
    EXPECT_EQ(dialog.FileName, "");

    dialog.Options = {ofAllowMultiSelect};
    willChoose({"/d/b.zav", "/d/a.zav"});
    ASSERT_TRUE(dialog.Execute());
    // The first file in the order chosen, not in the order of names: b comes before a.
    EXPECT_EQ(dialog.FileName, "/d/b.zav");
    EXPECT_EQ(dialog.Files, (std::vector<std::string>{"/d/b.zav", "/d/a.zav"}));

    willCancel();
    EXPECT_FALSE(dialog.Execute());
    // An empty choice ends like a cancel: Execute returns false, and FileName and Files keep what
    // the last successful use left.
    willChoose({});
    EXPECT_FALSE(dialog.Execute()) << "choosing nothing is no choice";
    EXPECT_EQ(dialog.FileName, "/d/b.zav");
    EXPECT_EQ(dialog.Files, (std::vector<std::string>{"/d/b.zav", "/d/a.zav"}));

    // Without ofAllowMultiSelect only the first of the two queued files is taken.
    dialog.Options = {};
    willChoose({"/e/c.zav_hdr", "/e/d.zav_hdr"});
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files, std::vector<std::string>{"/e/c.zav_hdr"}) << "one file when one is asked for";
    // The request holds the name the dialog opened with, which is still the file of the earlier
    // use and not the one just chosen.
    EXPECT_EQ(requests().back().FileName, "/d/b.zav");
}

TEST_F(WithStandIns, AnErrorLeavingAHandlerIsShownAndTheProgramGoesOn)
{
    bool ranOn = false;
    // The exception must not get past dispatchEvent, or the test would end here. Its text becomes
    // the error message, and the next event runs as usual.
    dispatchEvent([] { throw std::runtime_error("the store is gone"); });
    dispatchEvent([&ranOn] { ranOn = true; });
    EXPECT_EQ(messages(), std::vector{error("the store is gone")});
    EXPECT_TRUE(ranOn);
}

} // namespace
} // namespace zav::widgets
