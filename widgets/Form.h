#pragma once
// A top-level window that holds controls. Positions and sizes are in pixels as laid
// out for 96 pixels per inch; the host scales them to the screen's setting.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "widgets/ShortCut.h"

namespace zav::widgets {

class TControl;

enum TColor {
    clBtnFace, // the system's colour for the face of push buttons
};

class TForm {
  public:
    explicit TForm(const std::string& name);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // The outer size, and the place of the frame's top-left corner on the screen. Where
    // the window would not be wholly on the screen that holds that place (at a high pixel
    // density, say), it is moved just enough to be.
    void SetBounds(int left, int top, int width, int height);
    void SetColor(TColor color);
    // A negative height is the characters' height in pixels, as for the bounds.
    void SetFont(const std::string& name, int height);
    // The keyboard focus moves through these, in this order.
    void SetTabOrder(std::initializer_list<TControl*> controls);
    // Runs `onPress` when the user presses `key` in the form, whichever control has the focus.
    void AddShortCut(TShortCut key, std::function<void()> onPress);

    void Show();
    bool Visible() const;

    // The toolkit's side of the form; opaque outside the host's implementation.
    struct Impl;
    Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace zav::widgets
