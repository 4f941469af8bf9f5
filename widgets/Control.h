#pragma once
// What every control on a form has: a name, a place on the form and a toolkit widget.
#include <memory>
#include <string>

namespace zav::widgets {

class TForm;

class TControl {
  public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // Within the form's client area, in pixels at 96 pixels per inch.
    void SetBounds(int left, int top, int width, int height);
    const std::string& Name() const { return name_; }

    // The toolkit's side of the control; opaque outside the host's implementation.
    struct Impl;
    Impl& impl() const { return *impl_; }

  protected:
    TControl(std::string name, std::unique_ptr<Impl> impl);

  private:
    std::string name_;
    std::unique_ptr<Impl> impl_;
};

} // namespace zav::widgets
