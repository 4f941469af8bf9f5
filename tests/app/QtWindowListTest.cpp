// The window's list on Qt, used as a desktop user uses it: files dropped from a file
// manager, the Delete key and the context menu, and rows that show what writing did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "WindowTesting.h"
#include "app/fmMain.h"

namespace zav {
namespace {

using widgets::TListItem;

class QtWindowList : public testing::WindowTest {
  protected:
    QTreeView& view(const TForm1& form) const
    {
        (void)form.ListView1.ItemCount(); // rows appended so far are in the view
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* list = widget->findChild<QTreeView*>("ListView1"))
                return *list;
        throw std::runtime_error("no list");
    }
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
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data->setUrls(urls);
        QWidget* target = view(form).viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        // The list adds them once the drop is over.
        QApplication::processEvents();
        return dropped.isAccepted();
    }
    void select(const TForm1& form, std::initializer_list<int> rowsToSelect) const
    {
        QTreeView& list = view(form);
        list.selectionModel()->clear();
        for (int row : rowsToSelect)
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QVariant cell(const TForm1& form, int row, int role) const
    {
        const QAbstractItemModel& model = *view(form).model();
        return model.data(model.index(row, 0), role);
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
    folder.makeFolder("dropped/folder.mp4");
    const std::string notes = folder.write("loose/notes.txt", "n");
    const std::string header = folder.write("loose/y.zav_hdr", "h");
    TForm1 form(",");

    EXPECT_TRUE(drop(form, {first, notes, dropped, header, last}));
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{first, {"2"}},
                                                  {folder.path("dropped/A.mp4"), {"1"}},
                                                  {folder.path("dropped/b.3gp"), {"3"}},
                                                  {folder.path("dropped/C.ZAV"), {"2"}},
                                                  {last, {"1"}}}));
    EXPECT_EQ(messages(), std::vector{plain("클립이 아닌 파일 2개는 넣지 않았어요.")});
    EXPECT_EQ(storedDirectory(), folder.path("other/")) << "the folder of the last clip, as the add button stores it";
}

TEST_F(QtWindowList, ADropOfNoClipsAddsNothingAndSaysSo)
{
    const std::string notes = folder.write("notes.txt", "n");
    storeDirectory("/kept/");
    TForm1 form(",");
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
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"})
        clips.push_back(folder.write(std::string("clips/") + name, name));
    TForm1 form(",");
    willChoose(clips);
    form.Button3.Click();

    select(form, {0, 2});
    QTest::keyClick(&view(form), Qt::Key_Delete);
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clips[1], {"5"}}, {clips[3], {"5"}}}));

    QMenu* menu = view(form).findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "목록에서 빼기");
    select(form, {1});
    menu->actions()[0]->trigger();
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clips[1], {"5"}}}));

    select(form, {});
    QTest::keyClick(&view(form), Qt::Key_Delete);
    EXPECT_EQ(rows(form).size(), 1u) << "nothing selected, nothing taken out";
    EXPECT_EQ(folder.list("clips"), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4", "d.mp4"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(QtWindowList, RowsShowWhatWritingDidWithTheirClips)
{
    const std::string good = folder.write("clips/good.mp4", "g");
    const std::string taken = folder.write("clips/taken.mp4", "t");
    folder.write("clips/taken.zav", "another clip");
    TForm1 form(",");
    willChoose({good, taken});
    form.Button3.Click();
    EXPECT_TRUE(cell(form, 0, Qt::ToolTipRole).isNull()) << "nothing to say before a run";

    form.Button2.Click();
    EXPECT_EQ(view(form).model()->columnCount(), 2);
    EXPECT_TRUE(cell(form, 0, Qt::DecorationRole).isNull());
    EXPECT_EQ(cell(form, 0, Qt::ToolTipRole).toString().toStdString(), folder.path("clips/good.zav"));
    EXPECT_FALSE(cell(form, 1, Qt::DecorationRole).value<QIcon>().isNull()) << "a warning sign on the failed row";
    const std::string reason = cell(form, 1, Qt::ToolTipRole).toString().toStdString();
    EXPECT_EQ(reason, "이미 같은 이름의 .zav 파일이 있음");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find(taken + " : " + reason), std::string::npos) << "the message's own words";
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{good, {"1"}}, {taken, {"1"}}})) << "the cells stay as listed";
}

} // namespace
} // namespace zav
