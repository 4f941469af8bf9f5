// Qt's own texts follow the locale handed in: Korean for Korean, English where Qt has
// no translation. The locale is passed in, so no generated locale is needed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "widgets/qt/QtTranslations.h"

namespace zav::widgets {
namespace {

TEST(QtTranslations, QtsDialogsSpeakTheUsersLanguage)
{
    struct Case {
        const char* locale;
        QString open, lookIn, cancel;
    };
    const Case cases[] = {
        {"ko_KR", "열기", "다음에서 찾기:", "취소"},
        {"en_US", "Open", "Look in:", "Cancel"},
        {"C", "Open", "Look in:", "Cancel"},
    };
    for (const Case& c : cases) {
        QtTranslations translations;
        translations.use(QLocale(c.locale));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), c.open) << c.locale;
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(dialog.findChild<QLabel*>("lookInLabel")->text(), c.lookIn) << c.locale;
        QMessageBox box(QMessageBox::NoIcon, "", "", QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), c.cancel) << c.locale;
    }
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Open") << "gone with the last of them";
}

} // namespace
} // namespace zav::widgets
