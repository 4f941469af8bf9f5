#pragma once
// The Qt side of forms and controls, shared by the Qt implementation files only.
#include <QKeySequence>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "widgets/Control.h"
#include "widgets/Form.h"

namespace zav::widgets {

// The form's window; it gives itself the requested outer size once the frame that
// the window manager adds is known.
class FormWindow : public QWidget {
  public:
    void setOuterSize(QSize outer);

  protected:
    bool event(QEvent* event) override;

  private:
    void applyOuterSize();

    QSize outerSize_;
    bool outerSizeSettled_ = true;
};

struct TForm::Impl {
    FormWindow window;
    // Pixels on this screen per pixel at 96 pixels per inch.
    double scale = 1.0;

    int scaled(int pixels) const;
};

struct TControl::Impl {
    explicit Impl(TForm& owner, QWidget* widget) : form(owner), widget(widget) {}
    ~Impl() { delete widget; }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    TForm& form;
    // The form's window deletes its children first when it goes before the control.
    QPointer<QWidget> widget;
    int laidOutHeight = 0; // a label grows taller than this only for a taller font
    bool editable = false; // rows of a list can be edited in place
};

// The keys of a short cut as Qt names them; empty for none.
QKeySequence qtKeySequence(TShortCut key);

template <typename Widget> Widget& widgetOf(const TControl& control)
{
    return *static_cast<Widget*>(control.impl().widget.data());
}

} // namespace zav::widgets
