// The window's list on Qt, used as a desktop user uses it: files dropped from a file
// manager, the Delete key, the context menu from the mouse and from Shift+F10, Ctrl+Z
// from any control, and rows that show what writing did and why a size is unknown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QPushButton>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include "WindowTesting.h"
#include "app/fmMain.h"
#include "support/HeldOpen.h"

namespace zav {
namespace {

using widgets::TListItem;

// Drives the main form as a desktop user would, by sending Qt events to its list, and then checks
// the form's rows, the messages shown and the files on disk. The helpers find the list widget
// behind the form, send it drops, keys and right clicks, and read back rows, tooltips and icons.
// Tests that fill the list through the add button queue the files with willChoose before they
// click Button3, because the click asks for them at once. Button2 then writes the headers. Row
// numbers mean the rows as they stand at that moment, so they shift after each removal.
class QtWindowList : public testing::WindowTest {
  protected:
    // The form is used just to bring its pending rows into the view. The widget itself is found by
    // the name "Form1", so a test should keep one such form alive at a time.
    QTreeView& view(const TForm1& form) const
    {
        (void)form.ListView1.ItemCount(); // rows appended so far are in the view
        return viewIn("Form1");
    }
    // The list of the form of this name (the main form, or the kept runs' "Form2").
    static QTreeView& viewIn(const char* formName)
    {
        // A top-level widget of the right name but without a "ListView1" is passed over and the
        // search goes on.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == formName)
                if (auto* list = widget->findChild<QTreeView*>("ListView1"))
                    return *list;
        // The callers bind a reference, so there is no null to return; the exception fails the
        // running test with this text.
        throw std::runtime_error("no list");
    }
    // Reads through the form's own list and not the Qt model, so a comparison covers the caption
    // and the size text, as in {path, {"2"}} for a clip of two bytes.
    std::vector<TListItem> rows(const TForm1& form) const
    {
        std::vector<TListItem> items;
        for (int i = 0; i < form.ListView1.ItemCount(); ++i)
            items.push_back(form.ListView1.Item(i));
        return items;
    }
    // What a file manager sends: the paths as file URLs. Whether the list took the drop.
    bool drop(const TForm1& form, const std::vector<std::string>& paths) const
    {
        // Both events below hold a bare pointer to this data and do not own it, so it has to live
        // until the end of the function.
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data->setUrls(urls);
        // An item view gets its drag and drop events through its viewport, so they are sent there
        // and not to the view.
        QWidget* target = view(form).viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // In a real drag a target that refuses the enter event gets no drop, so none is sent here
        // either.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        // The list adds them once the drop is over.
        QApplication::processEvents();
        // The flag was settled while the event was being sent; running the event loop in between
        // does not change it.
        return dropped.isAccepted();
    }
    // Replaces the selection with these rows; an empty list leaves nothing selected.
    void select(const TForm1& form, std::initializer_list<int> rowsToSelect) const
    {
        QTreeView& list = view(form);
        list.selectionModel()->clear();
        // Select adds to what is selected, so {0, 2} ends with both rows, and Rows widens the
        // index in column 0 to the whole row.
        for (int row : rowsToSelect)
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QVariant cell(const TForm1& form, int row, int role) const
    {
        const QAbstractItemModel& model = *view(form).model();
        return model.data(model.index(row, 0), role);
    }
    // The row's tooltip as the user reads it.
    std::string tooltip(const TForm1& form, int row) const
    {
        // Reading the tooltip as HTML is what makes this a test of escaping: a path holding "<b>"
        // comes back whole only if the model escaped it, and a line break comes back as "\n".
        return QTextDocumentFragment::fromHtml(cell(form, row, Qt::ToolTipRole).toString()).toPlainText().toStdString();
    }
    // Whether `open` brought up the list's menu; its first command is chosen when it did.
    bool menuComesUp(const TForm1& form, const std::function<void()>& open) const
    {
        QMenu* menu = view(form).findChild<QMenu*>();
        bool shown = false;
        // Queued before open() runs, because a menu that runs its own event loop keeps open() from
        // returning until it is closed. The timer then fires inside that loop, looks at the menu
        // and closes it.
        QTimer::singleShot(0, [&] {
            shown = menu->isVisible();
            if (shown) {
                // Choosing the command has an effect: tests that expect a menu also find the rows
                // it acted on gone from the list.
                menu->actions()[0]->trigger();
                menu->close();
            }
        });
        open();
        // When no menu came up, open() may return with the timer still waiting. It has to fire
        // before this function ends, since it writes to locals held by reference.
        QApplication::processEvents();
        return shown;
    }
    // A right click at `at` in the list; whether it brought up the menu.
    bool rightClick(const TForm1& form, QPoint at) const
    {
        return menuComesUp(form, [&] {
            QTreeView& list = view(form);
            // The event carries the point twice, in the viewport's coordinates and in the
            // screen's, and the two must name the same spot.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
            QApplication::sendEvent(list.viewport(), &event);
        });
    }
    // The window shown and active, as the user has it when pressing keys.
    void showActive(TForm1& form) const
    {
        form.Show();
        QWidget* window = view(form).window();
        window->activateWindow();
        // Focus and shortcuts work only in an active window, so the wait comes before any key
        // press. A failed ASSERT leaves this helper alone; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The point is in viewport coordinates, the kind rightClick takes.
    QPoint pointOnRow(const TForm1& form, int row) const
    {
        QTreeView& list = view(form);
        return list.visualRect(list.model()->index(row, 0)).center();
    }
};

TEST_F(QtWindowList, DroppedClipsAndFoldersJoinTheListInTheOrderDropped)
{
    const std::string first = folder.write("loose/z.k3g", "zz");
    const std::string last = folder.write("other/last.MP4", "l");
    const std::string dropped = folder.makeFolder("dropped");
    folder.write("dropped/b.3gp", "bbb");
    folder.write("dropped/A.mp4", "a");
    folder.write("dropped/C.ZAV", "cc");
    folder.write("dropped/notes.txt", "not a clip");
    folder.write("dropped/x.zav_hdr", "not a clip either");
    folder.write("dropped/inner/deeper.mp4", "not taken: the folder alone, as zavhdr make takes it");
    // A folder named like a clip must not become a row, and being empty it adds nothing to the
    // count of clips in subfolders.
    folder.makeFolder("dropped/folder.mp4");
    const std::string notes = folder.write("loose/notes.txt", "n");
    const std::string header = folder.write("loose/y.zav_hdr", "h");
    TForm1 form(",");

    EXPECT_TRUE(drop(form, {first, notes, dropped, header, last}));
    // The folder opens up in its own place between the two loose clips. Its clips are sorted
    // without regard to case, A, b, C, where plain byte order would give A, C, b.
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{first, {"2"}},
                                                  {folder.path("dropped/A.mp4"), {"1"}},
                                                  {folder.path("dropped/b.3gp"), {"3"}},
                                                  {folder.path("dropped/C.ZAV"), {"2"}},
                                                  {last, {"1"}}}));
    // The 2 are notes.txt and y.zav_hdr, which were dropped themselves; the other files inside the
    // dropped folder are not counted. The 1 is inner/deeper.mp4.
    EXPECT_EQ(messages(),
              std::vector{plain("클립이 아닌 파일 2개는 넣지 않았어요.\n하위 폴더에 있는 클립 1개는 넣지 않았어요.")});
    EXPECT_EQ(storedDirectory(), folder.path("other/")) << "the folder of the last clip, as the add button stores it";
}

TEST_F(QtWindowList, ADropOfNoClipsAddsNothingAndSaysSo)
{
    const std::string notes = folder.write("notes.txt", "n");
    // Stored beforehand so that the check after the drop can tell a folder left alone from one
    // overwritten.
    storeDirectory("/kept/");
    TForm1 form(",");
    // The drop is accepted although no file in it is a clip: file URLs are enough to take it, and
    // the message then says what was left out.
    EXPECT_TRUE(drop(form, {notes}));
    EXPECT_EQ(rows(form), std::vector<TListItem>{});
    EXPECT_EQ(messages(), std::vector{plain("클립이 아닌 파일 1개는 넣지 않았어요.")});
    EXPECT_EQ(storedDirectory(), "/kept/");

    QMimeData text;
    text.setText("just words");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(form).viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << "a drag of no files is refused";
}

TEST_F(QtWindowList, DeleteAndTheContextMenuTakeTheSelectedRowsOut)
{
    std::vector<std::string> clips;
    // Each file holds its own name, five bytes such as "a.mp4", which is why the size texts below
    // read "5".
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"})
        clips.push_back(folder.write(std::string("clips/") + name, name));
    TForm1 form(",");
    willChoose(clips);
    form.Button3.Click();

    // Rows 0 and 2 are a and c, so b and d must stay. Removing from the top without allowing for
    // the shift would take out d in place of c.
    select(form, {0, 2});
    QTest::keyClick(&view(form), Qt::Key_Delete);
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clips[1], {"5"}}, {clips[3], {"5"}}}));

    QMenu* menu = view(form).findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), "목록에서 빼기");
    EXPECT_EQ(menu->actions()[1]->text(), "마지막 작업 되돌리기");
    EXPECT_EQ(menu->actions()[2]->text(), "지난 작업 보기...");
    // Qt can leave a working shortcut out of a context menu, so the keys and their being shown are
    // checked apart.
    for (const auto& [action, keys] : {std::pair{menu->actions()[0], QKeySequence(Qt::Key_Delete)},
                                       std::pair{menu->actions()[1], QKeySequence(Qt::CTRL | Qt::Key_Z)}}) {
        EXPECT_EQ(action->shortcut(), keys) << action->text().toStdString() << ": its keys beside it";
        EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
    }
    // Only b and d are left, so row 1 is now d.
    select(form, {1});
    menu->actions()[0]->trigger();
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clips[1], {"5"}}}));

    select(form, {});
    QTest::keyClick(&view(form), Qt::Key_Delete);
    EXPECT_EQ(rows(form).size(), 1u) << "nothing selected, nothing taken out";
    // Taking rows out of the list leaves the files on disk.
    EXPECT_EQ(folder.list("clips"), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4", "d.mp4"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(QtWindowList, CtrlZTakesBackTheLastRunWhicheverControlHasTheFocus)
{
    const std::string clip = folder.write("clips/a.mp4", "a");
    TForm1 form(",");
    willChoose({clip});
    form.Button3.Click();
    showActive(form);

    const std::vector<const widgets::TControl*> controls{&form.Button1, &form.Button2, &form.ListView1, &form.Button3};
    for (const widgets::TControl* control : controls) {
        // The Qt widget carries the control's name as its object name, which links the two.
        QWidget* focused = view(form).window()->findChild<QWidget*>(QString::fromStdString(control->Name()));
        ASSERT_NE(focused, nullptr) << control->Name();
        focused->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), focused);
        // Counting the messages before and after catches a key press handled twice, once by the
        // focused control and once by the window.
        const std::size_t before = messages().size();
        QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(messages().size(), before + 1) << control->Name() << ": one press, one answer";
        EXPECT_EQ(messages().back(), plain("되돌릴 작업이 없어요.")) << control->Name();
    }
}

TEST_F(QtWindowList, ShiftF10OpensTheMenuForTheSelectedRows)
{
    std::vector<std::string> clips;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        clips.push_back(folder.write(std::string("clips/") + name, name));
    TForm1 form(",");
    willChoose(clips);
    form.Button3.Click();
    showActive(form);
    QTreeView& list = view(form);
    list.setFocus();

    const auto shiftF10 = [&list] { QTest::keyClick(&list, Qt::Key_F10, Qt::ShiftModifier); };
    // The menu's first command is chosen by menuComesUp, so a and c leave the list and b stays.
    select(form, {0, 2});
    EXPECT_TRUE(menuComesUp(form, shiftF10));
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clips[1], {"5"}}})) << "its first command took the selection out";
    EXPECT_FALSE(menuComesUp(form, [&list] { QTest::keyClick(&list, Qt::Key_F10); })) << "F10 alone opens no menu";
    select(form, {});
    EXPECT_FALSE(menuComesUp(form, shiftF10)) << "with no row selected there is nothing to offer";
    EXPECT_EQ(rows(form).size(), 1u);
}

TEST_F(QtWindowList, RowsShowWhatWritingDidWithTheirClips)
{
    const std::string good = folder.write("clips/good.mp4", "g");
    const std::string taken = folder.write("clips/taken.mp4", "t");
    // This file holds the name that taken.mp4 would be renamed to, so writing fails for that clip
    // alone.
    folder.write("clips/taken.zav", "another clip");
    TForm1 form(",");
    willChoose({good, taken});
    form.Button3.Click();
    EXPECT_EQ(tooltip(form, 0), good) << "before a run, the full path";

    form.Button2.Click();
    EXPECT_EQ(view(form).model()->columnCount(), 2);
    EXPECT_TRUE(cell(form, 0, Qt::DecorationRole).isNull());
    // Writing renamed good.mp4 to good.zav. The tooltip follows the file to its new path, while
    // the row's text, checked at the end, keeps the old one.
    EXPECT_EQ(tooltip(form, 0), folder.path("clips/good.zav"));
    EXPECT_FALSE(cell(form, 1, Qt::DecorationRole).value<QIcon>().isNull()) << "a warning sign on the failed row";
    const std::string reason = "이미 같은 이름의 .zav 파일이 있음";
    EXPECT_EQ(tooltip(form, 1), taken + "\n" + reason) << "the path, and under it why";
    ASSERT_EQ(messages().size(), 1u);
    // The message puts " : " between the path and the reason where the tooltip starts a new line;
    // the words are the same.
    EXPECT_NE(messages()[0].text.find(taken + " : " + reason), std::string::npos) << "the message's own words";
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{good, {"1"}}, {taken, {"1"}}})) << "the cells stay as listed";
}

// A header keeps 30 bytes of a title: the tooltip says a longer one is cut, before the
// run and after, and shows it as a player does, without the half of a character.
TEST_F(QtWindowList, ARowWhoseTitleIsCutSaysSoInItsTooltip)
{
    const std::string clip = folder.write("clips/한강 야경 타임랩스 아주 긴 제목.mp4", "k");
    const std::string shortOne = folder.write("clips/짧은 제목.mp4", "s");
    TForm1 form(",");
    willChoose({clip, shortOne});
    form.Button3.Click();
    // The shown part has 12 Korean characters of two bytes and 5 spaces, 29 bytes in all. The last
    // character would take bytes 30 and 31, so just its first half fits and it is left out.
    EXPECT_EQ(tooltip(form, 0), clip + "\n타이틀이 길어서 잘려요: 한강 야경 타임랩스 아주 긴 제");
    EXPECT_EQ(tooltip(form, 1), shortOne);

    form.Button2.Click();
    // After the run the path ends in .zav and the verb changes from "will be cut" to "was cut".
    EXPECT_EQ(tooltip(form, 0), folder.path("clips/한강 야경 타임랩스 아주 긴 제목.zav") +
                                    "\n타이틀이 길어서 잘렸어요: 한강 야경 타임랩스 아주 긴 제");
    EXPECT_EQ(tooltip(form, 1), folder.path("clips/짧은 제목.zav"));
}

// The row menu opens the kept runs; the one selected there is taken back by its button.
TEST_F(QtWindowList, TheKeptRunsWindowTakesBackTheSelectedRun)
{
    const std::string first = folder.write("clips/first.mp4", "1");
    const std::string second = folder.write("clips/second.mp4", "2");
    TForm1 form(",");
    // Each pass is a run of its own with one clip. The row is taken out afterwards, so that the
    // second run does not include the first clip again.
    for (const std::string& clip : {first, second}) {
        willChoose({clip});
        form.Button3.Click();
        select(form, {0});
        form.Button2.Click();
        form.RemoveFromListClick();
    }
    // Lists the first clip under its new name, to see what taking back its run does to a row
    // already in the list.
    willChoose({folder.path("clips/first.zav")});
    form.Button3.Click();
    QMenu* menu = view(form).findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    menu->actions().back()->trigger();
    QTreeView& runs = viewIn("Form2");
    ASSERT_TRUE(runs.window()->isVisible());
    ASSERT_EQ(runs.model()->rowCount(), 2);
    EXPECT_EQ(runs.model()->data(runs.model()->index(1, 3)).toString().toStdString(), "창");

    // Row 1 is the older run, the one that wrote first.mp4; the files checked below show that the
    // newest run stands on top.
    runs.selectionModel()->select(runs.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Queued before the click, because taking a run back asks first.
    willAnswer(true);
    // Looked for inside the window of the runs, since the main form has a Button1 too.
    QPushButton* button = runs.window()->findChild<QPushButton*>("Button1");
    ASSERT_NE(button, nullptr);
    button->click();
    // The two runs before left messages of their own, so only the last one is compared.
    EXPECT_EQ(messages().back(), plain("잘 되돌렸어요"));
    // The first clip has its old name back and its header is gone, while the files of the second
    // run stay.
    EXPECT_EQ(folder.list("clips"), (std::vector<std::string>{"first.mp4", "second.zav", "second.zav_hdr"}));
    // The row keeps the text and size it was listed with, though the file is called first.mp4
    // again.
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{folder.path("clips/first.zav"), {"1"}}}));
}

TEST_F(QtWindowList, AHeldClipKeepsItsSizeTextAndItsTooltipSaysWhy)
{
    const std::string clip = folder.write("clips/busy.mp4", "12345");
    TForm1 form(",");
    {
        // The file is held only during the add and is free again before the checks. The "-1" and
        // the reason are therefore what the add recorded, not a later reading.
        testing::HeldOpen holder(clip);
        willChoose({clip});
        form.Button3.Click();
    }
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clip, {"-1"}}}));
    EXPECT_EQ(tooltip(form, 0), clip + "\n다른 프로그램이 쓰고 있어서 크기를 읽을 수 없음");
    EXPECT_TRUE(cell(form, 0, Qt::DecorationRole).isNull()) << "listed, not failed: no warning sign yet";
}

TEST_F(QtWindowList, LongPathsGiveWayInTheMiddleAndTheirTooltipsShowThemWhole)
{
    const std::string deep = "a-long-folder-name/another-long-folder-name/card/";
    std::vector<std::string> clips;
    // The first two names differ only in their digits, so a cut at the end would make their rows
    // look alike. The third has tags in its name to test the tooltip's escaping.
    for (const char* name : {"clip0001.mp4", "clip0002.mp4", "<b>clip0003</b>.mp4"})
        clips.push_back(folder.write(deep + name, "c"));
    TForm1 form(",");
    willChoose(clips);
    form.Button3.Click();

    QTreeView& list = view(form);
    EXPECT_EQ(list.textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(list.columnWidth(0), 190) << "the column keeps its width";
    // What the view painted cannot be read back as text, so the same cut is worked out here from
    // the view's own font, mode and column width.
    const QString shown =
        list.fontMetrics().elidedText(QString::fromStdString(clips[1]), list.textElideMode(), list.columnWidth(0) - 24);
    EXPECT_TRUE(shown.endsWith("0002.mp4")) << shown.toStdString() << ": each row shows its own file name";
    for (std::size_t row = 0; row < clips.size(); ++row)
        EXPECT_EQ(tooltip(form, static_cast<int>(row)), clips[row]) << "the whole path, never markup";
    EXPECT_EQ(rows(form)[0].Caption, clips[0]) << "the row's text is the path itself";
}

TEST_F(QtWindowList, TheContextMenuIsOfferedOnRowsAndActsOnTheRowUnderIt)
{
    std::vector<std::string> clips;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4"})
        clips.push_back(folder.write(std::string("clips/") + name, name));
    TForm1 form(",");
    willChoose(clips);
    form.Button3.Click();
    QTreeView& list = view(form);

    select(form, {0});
    // The point lies 5 pixels above the bottom edge, which five short rows do not reach. Row 0 is
    // selected, so a menu opened here would have taken it out.
    EXPECT_FALSE(rightClick(form, QPoint(10, list.viewport()->height() - 5))) << "below the last row: no menu";
    EXPECT_EQ(rows(form).size(), clips.size()) << "and the selected row stays";

    select(form, {0, 1});
    // Row 3 is d. The selected a and b stay, which shows that the click moved the selection to d
    // before the command ran.
    EXPECT_TRUE(rightClick(form, pointOnRow(form, 3)));
    EXPECT_EQ(rows(form),
              (std::vector<TListItem>{{clips[0], {"5"}}, {clips[1], {"5"}}, {clips[2], {"5"}}, {clips[4], {"5"}}}))
        << "a row outside the selection is taken alone";

    select(form, {0, 2});
    // The rows are now a, b, c, e, so the selection is a and c, and the click lands on c.
    EXPECT_TRUE(rightClick(form, pointOnRow(form, 2)));
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clips[1], {"5"}}, {clips[4], {"5"}}}))
        << "a row in the selection takes the selection with it";
}

// Rows gathered to be shown together are all shown when an add ends, without waiting for
// the event loop to come back to them.
TEST_F(QtWindowList, EveryRowIsShownWhenAnAddEnds)
{
    std::vector<std::string> clips;
    for (int i = 0; i < 300; ++i)
        clips.push_back(folder.write("in/c" + std::to_string(i) + ".mp4", "x"));
    TForm1 form(",");
    // No progress dialog: nothing runs the event loop before the add ends.
    form.ProgressDelay = std::chrono::hours(1);
    willChoose(clips);
    form.Button3.Click();
    // The main window's list, looked at without asking the form (which shows the rows first).
    QTreeView* list = nullptr;
    // The helper view() would ask the form for its item count and so bring in the waiting rows,
    // hiding the very thing tested. The window is found by its title instead.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowTitle() == QString::fromUtf8(form.Caption().c_str()))
            list = widget->findChild<QTreeView*>("ListView1");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 300);
}

} // namespace
} // namespace zav
