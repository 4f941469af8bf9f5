#include "widgets/qt/QtProgressDialog.h"

#include <QApplication>
#include <QProgressBar>

#include "widgets/qt/QtText.h"

namespace zav::widgets {
namespace {

// Often enough that the windows look alive, seldom enough that repainting costs little
// beside steps of a few microseconds each.
constexpr qint64 RepaintEveryMilliseconds = 200;

} // namespace

QtProgressDialog::~QtProgressDialog() = default;

void QtProgressDialog::Show(const std::string& title, const std::string& text, int done, int total)
{
    dialog_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
    dialog_->setWindowTitle(qtText(title));
    dialog_->setLabelText(qtText(text));
    // How many of how many, not a percentage: the user knows the list by its length.
    auto* bar = new QProgressBar;
    bar->setFormat(QStringLiteral("%v / %m"));
    dialog_->setBar(bar);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // The caller has already waited as long as a user should before seeing it.
    dialog_->setMinimumDuration(0);
    dialog_->setRange(0, total);
    dialog_->setValue(done);
    dialog_->show();
    QApplication::processEvents();
    sinceRepaint_.start();
}

bool QtProgressDialog::Update(int done)
{
    if (!dialog_)
        return true;
    if (sinceRepaint_.elapsed() >= RepaintEveryMilliseconds || done == dialog_->maximum()) {
        // A modal dialog handles the events waiting, the Cancel button's among them, as it
        // takes the new value.
        dialog_->setValue(done);
        sinceRepaint_.restart();
    }
    return !dialog_->wasCanceled();
}

void QtProgressDialog::Hide()
{
    dialog_.reset();
}

} // namespace zav::widgets
