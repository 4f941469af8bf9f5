#pragma once
// The plain modal message box: a text, the application's title and one OK button, and
// below the text, where there is more to say than fits a screen, details the user can
// scroll through; and the question box, with Yes and No.
// The window only ever talks to this interface, so a test can put a recording box in
// place of the real one.
#include <string>

namespace zav::widgets {

enum class TMessageKind {
    Plain,    // what the program has to say
    Error,    // an error that no handler caught
    Question, // a question answered yes or no
};

class TMessageBox {
  public:
    virtual ~TMessageBox() = default;
    // Returns when the user has pressed OK. Empty details show none.
    virtual void Show(const std::string& title, const std::string& text, TMessageKind kind,
                      const std::string& details) = 0;
    // Returns true when the user has answered Yes.
    virtual bool Ask(const std::string& title, const std::string& text) = 0;
};

} // namespace zav::widgets
