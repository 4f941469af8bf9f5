// Buttons and labels as Qt widgets on their form's window.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/qt/QtPeers.h"
#include "widgets/qt/QtText.h"

namespace zav::widgets {
namespace {

template <typename Widget> std::unique_ptr<TControl::Impl> makeImpl(TForm& owner, const std::string& name)
{
    auto* widget = new Widget(&owner.impl().window);
    widget->setObjectName(qtText(name));
    return std::make_unique<TControl::Impl>(owner, widget);
}

// A push button that Enter and the keypad's Enter press when it has the focus, as Space
// does; Qt's buttons take Enter only in dialogs.
class PushButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// The label keeps its left and top and takes the width of its text; it is never
// lower than it was laid out, nor lower than a line of its font.
void sizeToText(QLabel& label, int laidOutHeight)
{
    const QSize text = label.sizeHint();
    label.resize(text.width(), std::max(laidOutHeight, text.height()));
}

} // namespace

TControl::TControl(std::string name, std::unique_ptr<Impl> impl) : name_(std::move(name)), impl_(std::move(impl))
{
    impl_->widget->show();
}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height)
{
    const TForm::Impl& form = impl_->form.impl();
    impl_->widget->setGeometry(form.scaled(left), form.scaled(top), form.scaled(width), form.scaled(height));
    impl_->laidOutHeight = form.scaled(height);
    if (auto* label = qobject_cast<QLabel*>(impl_->widget.data()))
        sizeToText(*label, impl_->laidOutHeight);
}

TButton::TButton(TForm& owner, const std::string& name) : TControl(name, makeImpl<PushButton>(owner, name))
{
    auto& button = widgetOf<QPushButton>(*this);
    button.setAutoDefault(false);
    QObject::connect(&button, &QPushButton::clicked, [this] { Click(); });
}

void TButton::SetCaption(const std::string& caption)
{
    widgetOf<QPushButton>(*this).setText(qtText(caption));
}

std::string TButton::Caption() const
{
    return stdText(widgetOf<QPushButton>(*this).text());
}

TLabel::TLabel(TForm& owner, const std::string& name) : TControl(name, makeImpl<QLabel>(owner, name))
{
    // Titles come from files: show them as they are, never as markup.
    widgetOf<QLabel>(*this).setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const std::string& caption)
{
    auto& label = widgetOf<QLabel>(*this);
    label.setText(qtText(caption));
    sizeToText(label, impl().laidOutHeight);
}

std::string TLabel::Caption() const
{
    return stdText(widgetOf<QLabel>(*this).text());
}

} // namespace zav::widgets
