#include "widgets/qt/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "widgets/qt/QtText.h"

namespace zav::widgets {

void QtMessageBox::Show(const std::string& title, const std::string& text, TMessageKind kind,
                        const std::string& details)
{
    const QMessageBox::Icon icon = kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, qtText(title), qtText(text), QMessageBox::Ok, QApplication::activeWindow());
    // Messages name files, and a file name is not markup.
    box.setTextFormat(Qt::PlainText);
    // Behind the box's "Show Details..." button, in a text area that scrolls.
    if (!details.empty())
        box.setDetailedText(qtText(details));
    box.exec();
}

bool QtMessageBox::Ask(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, qtText(title), qtText(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace zav::widgets
