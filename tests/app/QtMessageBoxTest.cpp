// The message box on Qt as a long run leaves it: 400 failed clips with long paths still
// give a box that fits a 1024x768 screen, with its details open too, and the whole list
// is in its details.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "app/texts/WindowTexts.h"
#include "generation/HeaderResult.h"
#include "widgets/qt/QtMessageBox.h"

namespace zav {
namespace {

std::vector<HeaderResult> failedRun(int count)
{
    std::vector<HeaderResult> results(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        results[static_cast<std::size_t>(i)].ClipPath =
            "/home/user/Videos/a-card-with-a-long-name/DCIM/holiday-" + std::to_string(1000 + i) + ".mp4";
        results[static_cast<std::size_t>(i)].Outcome = HeaderOutcome::ZavNameTaken;
    }
    return results;
}

TEST(QtMessageBox, AMessageOfManyFailuresFitsTheScreenAndScrollsItsDetails)
{
    const std::vector<HeaderResult> results = failedRun(400);
    const std::string text = completionMessage(results);
    const std::string details = failureList(results);
    ASSERT_NE(text.find("… 외 395개"), std::string::npos) << text;

    QSize closed, opened;
    QString detailsShown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box";
        closed = box->frameGeometry().size();
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                button->click(); // "Show Details..."
        QApplication::processEvents();
        opened = box->frameGeometry().size();
        if (auto* area = box->findChild<QTextEdit*>())
            detailsShown = area->toPlainText();
        box->accept();
    });
    widgets::QtMessageBox().Show("Zav_app_tests", text, widgets::TMessageKind::Plain, details);

    for (const QSize& size : {closed, opened}) {
        EXPECT_LE(size.width(), 1024);
        EXPECT_LE(size.height(), 768);
    }
    EXPECT_GT(opened.height(), closed.height()) << "the details open";
    EXPECT_EQ(detailsShown.toStdString(), details);
    EXPECT_EQ(detailsShown.count('\n'), 399) << "every failed clip";
}

} // namespace
} // namespace zav
