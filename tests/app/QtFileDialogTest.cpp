// Qt's own file dialog, shown for real on the offscreen screen and used as a user
// would: it proposes the current file, filters by the window's patterns, and takes a
// typed name of a file that does not exist, alone or among several.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "support/TempFolder.h"
#include "widgets/Application.h"
#include "widgets/Form.h"
#include "widgets/OpenDialog.h"

namespace zav::widgets {
namespace {

// Runs `use` on the dialog once it is up; a dialog still open afterwards is cancelled.
void whenShown(std::function<void(QFileDialog&)> use)
{
    QTimer::singleShot(0, [use = std::move(use)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog is shown";
            return;
        }
        use(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

QLineEdit& fileNameBox(QFileDialog& dialog)
{
    return *dialog.findChild<QLineEdit*>("fileNameEdit");
}

// The box must hold the focus as it does under the user's fingers: the dialog writes
// the names of the files it selects into the box only while the box is not in use.
QLineEdit& focusedFileNameBox(QFileDialog& dialog)
{
    QApplication::setActiveWindow(&dialog);
    QLineEdit& box = fileNameBox(dialog);
    box.setFocus();
    EXPECT_TRUE(box.hasFocus());
    return box;
}

void typeAndPressEnter(QFileDialog& dialog, const QString& text)
{
    QLineEdit& box = focusedFileNameBox(dialog);
    box.clear();
    // A dialog that refuses the name says so in a box of its own, which would wait forever.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (QWidget* other = QApplication::activeModalWidget(); other && other != &dialog) {
            ADD_FAILURE() << "the dialog answered with a box of its own";
            other->close();
        }
    });
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible()) << "the dialog refused " << text.toStdString();
}

class QtFileDialog : public ::testing::Test {
  protected:
    testing::TempFolder folder;
    TForm owner{"Owner"};
};

TEST_F(QtFileDialog, TakesATypedNameOfAMissingFile)
{
    folder.write("here.zav", "h");
    struct Case {
        const char* name;
        TOpenOptions options;
        QString typed;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"one file", {ofHideReadOnly, ofEnableSizing}, "missing.zav_hdr", {folder.path("missing.zav_hdr")}},
        {"several files",
         {ofHideReadOnly, ofAllowMultiSelect, ofEnableSizing},
         "\"here.zav\" \"missing.mp4\"",
         {folder.path("here.zav"), folder.path("missing.mp4")}},
        {"several, typed alone", {ofAllowMultiSelect}, "missing.k3g", {folder.path("missing.k3g")}},
        {"in the home folder", {}, "~/inner/missing.zav_hdr", {folder.path("inner/missing.zav_hdr")}},
    };
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", folder.root().c_str(), 1);
    for (const Case& c : cases) {
        TOpenDialog dialog(owner);
        dialog.Filter = "ZAV Files (*.zav;*.k3g;*.3gp;*.mp4)|*.zav;*.k3g;*.3gp;*.mp4";
        dialog.Options = c.options;
        dialog.InitialDir = folder.root();
        whenShown([&c](QFileDialog& shown) { typeAndPressEnter(shown, c.typed); });
        EXPECT_TRUE(dialog.Execute()) << c.name;
        EXPECT_EQ(dialog.Files, c.files) << c.name;
        EXPECT_EQ(dialog.FileName, c.files.front()) << c.name;
    }
    ::setenv("HOME", home.c_str(), 1);
}

TEST_F(QtFileDialog, ProposesTheCurrentFileUnderTheWindowsFilter)
{
    folder.makeFolder("clips");
    const std::string current = folder.write("clips/b.zav_hdr", "b");
    TOpenDialog dialog(owner);
    dialog.Filter = "ZAV_HDR Files (*.zav_hdr)|*.zav_hdr";
    dialog.Options = {ofHideReadOnly, ofEnableSizing};
    dialog.InitialDir = folder.root();
    dialog.FileName = current;
    whenShown([&](QFileDialog& shown) {
        EXPECT_EQ(fileNameBox(shown).text(), "b.zav_hdr");
        EXPECT_EQ(shown.directory().absolutePath().toStdString(), folder.path("clips"));
        EXPECT_EQ(shown.nameFilters(), QStringList{"ZAV_HDR Files (*.zav_hdr) (*.zav_hdr)"});
        EXPECT_EQ(shown.findChild<QComboBox*>("fileTypeCombo")->currentText(), "ZAV_HDR Files (*.zav_hdr)");
        EXPECT_TRUE(shown.isSizeGripEnabled());
        EXPECT_EQ(shown.fileMode(), QFileDialog::AnyFile);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, current) << "cancelling keeps the current file";
}

TEST_F(QtFileDialog, ALoneFolderNameOpensThatFolder)
{
    folder.makeFolder("inner");
    TOpenDialog dialog(owner);
    dialog.Options = {ofAllowMultiSelect};
    dialog.InitialDir = folder.root();
    whenShown([&](QFileDialog& shown) {
        QLineEdit& box = focusedFileNameBox(shown);
        QTest::keyClicks(&box, "inner");
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(shown.directory().absolutePath().toStdString(), folder.path("inner"));
    });
    EXPECT_FALSE(dialog.Execute());
}

} // namespace
} // namespace zav::widgets
