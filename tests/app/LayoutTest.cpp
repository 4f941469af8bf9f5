// The window as it appears: caption, place, size, colour, font, the controls' places
// and texts, the list's columns, the order in which the focus moves and the keys that
// press a button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "WindowTesting.h"
#include "app/fmMain.h"

namespace zav {
namespace {

// The form is driven through its own members, while the checks read the real Qt widgets, found by
// object name among the application's top-level windows and their children. Each test therefore
// builds its TForm1 before it calls window() or control(), and uses the references they return
// only while that form lives. A failed lookup throws, which ends the test as a failure instead of
// going on with a null pointer.
class Layout : public testing::WindowTest {
  protected:
    QWidget& window() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "Form1")
                return *widget;
        throw std::runtime_error("no window");
    }
    template <typename Widget> Widget& control(const char* name) const
    {
        auto* widget = window().findChild<Widget*>(name);
        if (!widget)
            throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }
};

TEST_F(Layout, TheWindow)
{
    TForm1 form(",");
    form.Show();
    QWidget& shown = window();
    EXPECT_EQ(shown.windowTitle(), "ZAV Header File Information. V0.1");
    EXPECT_EQ(shown.frameGeometry(), QRect(288, 175, 314, 381));
    EXPECT_EQ(shown.palette().color(QPalette::Window), shown.palette().color(QPalette::Button));
    // QFontInfo describes the font Qt really matched, where font() alone would only repeat the
    // family asked for, even if it is not installed.
    const QFontInfo font(shown.font());
    EXPECT_EQ(font.family(), "NanumGothic") << "fonts-nanum shows the window's Hangul";
    EXPECT_EQ(font.pixelSize(), 11);
}

// Run once more on a 1366x768 screen at twice the scale (see CMakeLists.txt), where the
// window is taller than the room below its place.
TEST_F(Layout, TheWindowIsWhollyOnItsScreenMovedOnlyAsFarAsItMustBe)
{
    TForm1 form(",");
    form.Show();
    QWidget& shown = window();
    const QRect frame = shown.frameGeometry();
    const QRect available = shown.screen()->availableGeometry();
    // A lambda, so that the text is put together only when a check fails and streams it.
    const auto text = [&] {
        return "the window at (" + std::to_string(frame.left()) + "," + std::to_string(frame.top()) + ")-(" +
               std::to_string(frame.right()) + "," + std::to_string(frame.bottom()) + ") on a screen of " +
               std::to_string(available.width()) + "x" + std::to_string(available.height());
    };
    EXPECT_TRUE(available.contains(frame)) << text();
    EXPECT_TRUE(frame.left() == 288 || frame.right() == available.right()) << text() << ": left only as far as needed";
    // QRect's bottom() is top + height - 1, so touching the screen's edge is plain equality. A
    // frame of 314x381 on a 683x384 screen (1366x768 at twice the scale) would end at 555, past
    // 383, so its top must be 3; its right edge, 601, fits, so left stays 288.
    EXPECT_TRUE(frame.top() == 175 || frame.bottom() == available.bottom()) << text() << ": up only as far as needed";
    const QWidget& button = control<QPushButton>("Button2");
    // A child's own geometry is relative to its parent, so the corner is mapped to screen
    // coordinates before the comparison.
    EXPECT_TRUE(available.contains(QRect(button.mapToGlobal(QPoint(0, 0)), button.size()))) << "the bottom buttons";
}

TEST_F(Layout, TheControls)
{
    TForm1 form(",");
    struct Place {
        const char* name;
        QRect bounds;
        QString text;
    };
    for (const Place& p : {Place{"Button1", {8, 8, 289, 33}, "ZAV_HDR 파일 정보확인하기"},
                           Place{"Button3", {8, 312, 105, 33}, "리스트에 추가"},
                           Place{"Button2", {120, 312, 177, 33}, "리스트로 ZAV_HDR 만들기"}}) {
        EXPECT_EQ(control<QPushButton>(p.name).geometry(), p.bounds) << p.name;
        EXPECT_EQ(control<QPushButton>(p.name).text(), p.text) << p.name;
    }
    EXPECT_EQ(control<QTreeView>("ListView1").geometry(), QRect(8, 104, 289, 201));

    // Set through the form after construction, so the width check below shows that the label
    // resizes with a new caption while its position stays.
    form.Label2.SetCaption("사이즈 : 1,000   (.zav파일 : 1,000) Bytes");
    const QLabel& label = control<QLabel>("Label2");
    EXPECT_EQ(label.pos(), QPoint(8, 64));
    EXPECT_EQ(label.width(), label.sizeHint().width()) << "a label is as wide as its text";
    EXPECT_GE(label.height(), 13);
    EXPECT_EQ(control<QLabel>("Label1").pos(), QPoint(8, 48));
    EXPECT_EQ(control<QLabel>("Label3").pos(), QPoint(8, 80));
}

TEST_F(Layout, TheListIsAReadOnlyReportOfTwoColumns)
{
    TForm1 form(",");
    QTreeView& list = control<QTreeView>("ListView1");
    const QAbstractItemModel& rows = *list.model();
    ASSERT_EQ(rows.columnCount(), 2);
    EXPECT_EQ(rows.headerData(0, Qt::Horizontal).toString(), "파일명");
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal).toString(), "사이즈");
    EXPECT_EQ(list.columnWidth(0), 190);
    EXPECT_EQ(list.columnWidth(1), 80);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);

    // Alignment and flags belong to a row's cells, so the list needs a row first; a file that does
    // not exist is enough to get one.
    form.MediaList.AddMediaFiles({folder.path("missing.zav")});
    ASSERT_EQ(form.ListView1.ItemCount(), 1);
    const auto alignment = [&](int column) { return rows.index(0, column).data(Qt::TextAlignmentRole).toInt(); };
    // The role holds horizontal and vertical flags together, so one bit is tested, not the whole
    // number.
    EXPECT_TRUE(alignment(1) & Qt::AlignRight);
    EXPECT_FALSE(alignment(0) & Qt::AlignRight);
    EXPECT_FALSE(rows.flags(rows.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(Layout, TheFocusMovesThroughTheControlsInOrder)
{
    TForm1 form(",");
    std::vector<QString> order;
    QWidget* widget = &control<QPushButton>("Button1");
    do {
        // The chain also runs through widgets that Tab does not stop at, such as the window
        // itself, and these are left out.
        if (widget->focusPolicy() & Qt::TabFocus)
            order.push_back(widget->objectName());
        // The chain is a ring, so the walk ends when it is back at Button1; testing the condition
        // first would end it before it began. Button2 comes before Button3 here although it stands
        // to its right.
        widget = widget->nextInFocusChain();
    } while (widget != &control<QPushButton>("Button1"));
    EXPECT_EQ(order, (std::vector<QString>{"Button1", "Button2", "ListView1", "Button3"}));
}

TEST_F(Layout, EnterSpaceAndTheKeypadsEnterPressTheFocusedButton)
{
    TForm1 form(",");
    form.Show();
    QPushButton& button = control<QPushButton>("Button2");
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses{
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space, Qt::NoModifier}};
    for (const auto& [key, modifiers] : presses)
        QTest::keyClick(&button, key, modifiers);
    // Messages pile up over the test, so three presses must leave exactly three equal ones; a key
    // that pressed twice or not at all would change the count.
    EXPECT_EQ(messages(), std::vector(presses.size(), plain("잘 만들었네요"))) << "the empty list written once a press";

    // The count must still be that of the earlier presses, since nothing clears the messages in
    // between.
    QTest::keyClick(&button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(messages().size(), presses.size()) << "Ctrl+Enter is not a press";
}

} // namespace
} // namespace zav
