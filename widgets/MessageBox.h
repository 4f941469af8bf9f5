#pragma once
// The plain modal message box: a text, the application's title and one OK button.
// The window only ever talks to this interface, so a test can put a recording box in
// place of the real one.
#include <string>

namespace zav::widgets {

enum class TMessageKind {
    Plain, // what the program has to say
    Error, // an error that no handler caught
};

class TMessageBox {
  public:
    virtual ~TMessageBox() = default;
    // Returns when the user has pressed OK.
    virtual void Show(const std::string& title, const std::string& text, TMessageKind kind) = 0;
};

} // namespace zav::widgets
