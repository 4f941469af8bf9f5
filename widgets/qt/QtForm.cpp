// Forms as Qt top-level widgets.
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMargins>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <cmath>

#include "widgets/Application.h"
#include "widgets/Control.h"
#include "widgets/ScreenPlace.h"
#include "widgets/qt/QtPeers.h"
#include "widgets/qt/QtText.h"

namespace zav::widgets {
namespace {

double screenScale()
{
    // Where Qt already scales for a high-dpi screen it reports 96 here, so nothing is scaled twice.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

// Where a window of `outer` size that asks for `wanted` goes on the screen that holds
// that place, or on the main screen when none does, and how large it can be there.
QRect fitFor(QPoint wanted, QSize outer)
{
    const QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {wanted, outer};
    const QRect area = screen->availableGeometry();
    const TScreenRect fitted = fitOnScreen({area.x(), area.y(), area.width(), area.height()}, {wanted.x(), wanted.y()},
                                           outer.width(), outer.height());
    return {fitted.Left, fitted.Top, fitted.Width, fitted.Height};
}

} // namespace

QKeySequence qtKeySequence(TShortCut key)
{
    switch (key) {
    case TShortCut::Delete:
        return QKeySequence(Qt::Key_Delete);
    case TShortCut::CtrlZ:
        return QKeySequence(Qt::CTRL | Qt::Key_Z);
    case TShortCut::None:
        break;
    }
    return {};
}

void FormWindow::setOuterSize(QSize outer)
{
    outerSize_ = outer;
    outerSizeSettled_ = false;
    applyOuterSize();
}

bool FormWindow::event(QEvent* event)
{
    // The window manager adds its frame after the window is shown; its size shows up
    // with the next move or resize.
    if (!outerSizeSettled_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        applyOuterSize();
    return QWidget::event(event);
}

void FormWindow::applyOuterSize()
{
    const QWindow* handle = windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QSize inner(outerSize_.width() - frame.left() - frame.right(),
                      outerSize_.height() - frame.top() - frame.bottom());
    outerSizeSettled_ = !frame.isNull();
    if (size() != inner)
        resize(inner);
}

int TForm::Impl::scaled(int pixels) const
{
    return static_cast<int>(std::lround(pixels * scale));
}

TForm::TForm(const std::string& name) : impl_(std::make_unique<Impl>())
{
    impl_->scale = screenScale();
    impl_->window.setObjectName(qtText(name));
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption)
{
    impl_->window.setWindowTitle(qtText(caption));
}

std::string TForm::Caption() const
{
    return stdText(impl_->window.windowTitle());
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    // The place on the screen is the frame's corner; only the size follows the screen's setting.
    const QRect fitted = fitFor({left, top}, QSize(impl_->scaled(width), impl_->scaled(height)));
    impl_->window.move(fitted.topLeft());
    impl_->window.setOuterSize(fitted.size());
}

void TForm::SetColor(TColor color)
{
    QPalette palette = impl_->window.palette();
    switch (color) {
    case clBtnFace:
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        break;
    }
    impl_->window.setPalette(palette);
    impl_->window.setAutoFillBackground(true);
}

void TForm::SetFont(const std::string& name, int height)
{
    QFont font(qtText(name));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(impl_->scaled(std::abs(height)));
    impl_->window.setFont(font);
}

void TForm::SetTabOrder(std::initializer_list<TControl*> controls)
{
    QWidget* previous = nullptr;
    for (TControl* control : controls) {
        QWidget* widget = control->impl().widget;
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void TForm::AddShortCut(TShortCut key, std::function<void()> onPress)
{
    // A short cut of the window: it reaches the form whichever child has the focus, and
    // none while a modal dialog is up.
    auto* shortcut = new QShortcut(qtKeySequence(key), &impl_->window);
    QObject::connect(shortcut, &QShortcut::activated, [onPress = std::move(onPress)] { dispatchEvent(onPress); });
}

void TForm::Show()
{
    impl_->window.show();
}

bool TForm::Visible() const
{
    return impl_->window.isVisible();
}

} // namespace zav::widgets
