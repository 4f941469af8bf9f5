#pragma once
// The message box on Qt.
#include "widgets/MessageBox.h"

namespace zav::widgets {

class QtMessageBox : public TMessageBox {
  public:
    void Show(const std::string& title, const std::string& text, TMessageKind kind,
              const std::string& details) override;
    bool Ask(const std::string& title, const std::string& text) override;
};

} // namespace zav::widgets
