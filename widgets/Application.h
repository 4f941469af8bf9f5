#pragma once
// The application object: it starts the toolkit, runs the message loop, owns the
// message box and the file chooser that every form uses, and is the default error
// handler for events: an error that escapes a handler is shown, and the program goes on.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/FileChooser.h"
#include "widgets/MessageBox.h"
#include "widgets/ProgressDialog.h"

namespace zav::widgets {

class TApplicationHost;
class TForm;

class TApplication {
  public:
    // There is one for the run; it must exist before any form.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Shows the main form and runs until the user closes it; the exit code.
    int Run(TForm& mainForm);

    // The caption of message boxes, taken from the program file's name.
    const std::string& Title() const { return title_; }
    // What the program was started with after its name, the toolkit's own options taken
    // out: the files and folders it is asked to open.
    const std::vector<std::string>& StartArguments() const { return startArguments_; }

    // The default error handler: shows the error's text in a message box.
    void ShowException(const std::exception& error);

    TMessageBox& MessageBox() { return *messageBox_; }
    TFileChooser& FileChooser() { return *fileChooser_; }
    TProgressDialog& ProgressDialog() { return *progressDialog_; }
    // Put another message box, file chooser or progress dialog in place of the host's (tests do).
    void UseMessageBox(std::unique_ptr<TMessageBox> messageBox) { messageBox_ = std::move(messageBox); }
    void UseFileChooser(std::unique_ptr<TFileChooser> chooser) { fileChooser_ = std::move(chooser); }
    void UseProgressDialog(std::unique_ptr<TProgressDialog> dialog) { progressDialog_ = std::move(dialog); }
    // The host's own dialogs again.
    void UseHostDialogs();

  private:
    std::unique_ptr<TApplicationHost> host_;
    std::string title_;
    std::vector<std::string> startArguments_;
    std::unique_ptr<TMessageBox> messageBox_;
    std::unique_ptr<TFileChooser> fileChooser_;
    std::unique_ptr<TProgressDialog> progressDialog_;
};

// The one application object of the run.
TApplication& Application();

// A plain message box captioned with the application's title, with details to scroll through.
void ShowMessage(const std::string& text, const std::string& details = {});
// A yes-or-no question so captioned; true for yes.
bool Confirm(const std::string& text);

// Runs an event handler; an error that escapes it goes to the default error handler.
void dispatchEvent(const std::function<void()>& handler);

// The program file's name up to its first dot, every letter after the first in lower
// case: "Zavhdrinfo" for ".../ZavHdrInfo".
std::string applicationTitleOf(const std::string& programFilePath);

} // namespace zav::widgets
