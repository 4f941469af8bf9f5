#pragma once
// A line of text that sizes itself to its text; the left and top stay where they were set.
#include <string>

#include "widgets/Control.h"

namespace zav::widgets {

class TLabel : public TControl {
  public:
    TLabel(TForm& owner, const std::string& name);

    void SetCaption(const std::string& caption);
    std::string Caption() const;
};

} // namespace zav::widgets
