#pragma once
// A push button; a click runs OnClick through the application's error handler.
#include <functional>
#include <string>

#include "widgets/Application.h"
#include "widgets/Control.h"

namespace zav::widgets {

class TButton : public TControl {
  public:
    TButton(TForm& owner, const std::string& name);

    void SetCaption(const std::string& caption);
    std::string Caption() const;

    std::function<void()> OnClick;
    // What a click by the user does.
    void Click() { dispatchEvent(OnClick); }
};

} // namespace zav::widgets
