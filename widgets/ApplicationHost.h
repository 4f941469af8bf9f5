#pragma once
// What the host's toolkit does for the application object: start up, run the message
// loop, and supply the real message box, file chooser and progress dialog. One implementation per
// toolkit; makeApplicationHost is defined by the one that is built.
#include <memory>
#include <string>
#include <vector>

#include "widgets/FileChooser.h"
#include "widgets/MessageBox.h"
#include "widgets/ProgressDialog.h"

namespace zav::widgets {

class TForm;

class TApplicationHost {
  public:
    virtual ~TApplicationHost() = default;
    // Shows the main form and handles messages until it is closed; the exit code.
    virtual int Run(TForm& mainForm) = 0;
    // The running program's file, as a full path.
    virtual std::string ProgramFilePath() const = 0;
    virtual std::unique_ptr<TMessageBox> MakeMessageBox() = 0;
    virtual std::unique_ptr<TFileChooser> MakeFileChooser() = 0;
    // The words after the program's name that the toolkit left when it took its own
    // options from `argv` (files and folders to open); as given, by default.
    virtual std::vector<std::string> StartArguments(int argc, char** argv) const
    {
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
    }
    // A toolkit without a progress dialog of its own shows none.
    virtual std::unique_ptr<TProgressDialog> MakeProgressDialog() { return std::make_unique<TNoProgressDialog>(); }
};

std::unique_ptr<TApplicationHost> makeApplicationHost(int& argc, char** argv);

} // namespace zav::widgets
