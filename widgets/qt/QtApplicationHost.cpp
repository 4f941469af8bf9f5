// The application object's host on Qt Widgets.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QTimer>

#include "platform/StopSignals.h"
#include "widgets/ApplicationHost.h"
#include "widgets/Form.h"
#include "widgets/qt/QtFileChooser.h"
#include "widgets/qt/QtMessageBox.h"
#include "widgets/qt/QtPeers.h"
#include "widgets/qt/QtProgressDialog.h"
#include "widgets/qt/QtText.h"
#include "widgets/qt/QtTranslations.h"

namespace zav::widgets {
namespace {

// Ends the program when the main form closes, though another form (the kept runs) is
// still open: Qt would go on until the last one closes.
class EndsWithMainForm : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// The program's icon, when the program carries one among its resources.
constexpr const char* MainIconResource = ":/icons/MainIcon.png";

class QtApplicationHost : public TApplicationHost {
  public:
    QtApplicationHost(int& argc, char** argv) : application_(argc, argv)
    {
        // Windows' classic dialog font is not on Linux; NanumGothic is a sans serif of
        // about its size that also shows Hangul well.
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("NanumGothic"));
        if (QFile::exists(MainIconResource))
            QApplication::setWindowIcon(QIcon(MainIconResource));
        translations_.use(QLocale::system());
    }

    // A request to end the program ends it once the work in hand has stopped (work looks
    // at the request between two steps); a message box still open then goes with it.
    int Run(TForm& mainForm) override
    {
        mainForm.impl().window.installEventFilter(&endsWithMainForm_);
        mainForm.Show();
        QTimer endRequested;
        QObject::connect(&endRequested, &QTimer::timeout, [] {
            if (platform::stopSignal() != 0)
                QApplication::quit();
        });
        endRequested.start(200);
        return QApplication::exec();
    }

    std::string ProgramFilePath() const override { return stdText(QApplication::applicationFilePath()); }
    std::unique_ptr<TMessageBox> MakeMessageBox() override { return std::make_unique<QtMessageBox>(); }
    std::unique_ptr<TFileChooser> MakeFileChooser() override { return std::make_unique<QtFileChooser>(); }
    std::unique_ptr<TProgressDialog> MakeProgressDialog() override { return std::make_unique<QtProgressDialog>(); }

  private:
    QApplication application_;
    QtTranslations translations_;
    EndsWithMainForm endsWithMainForm_;
};

} // namespace

std::unique_ptr<TApplicationHost> makeApplicationHost(int& argc, char** argv)
{
    return std::make_unique<QtApplicationHost>(argc, argv);
}

} // namespace zav::widgets
