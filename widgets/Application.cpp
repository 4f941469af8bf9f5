/*
 * Keeps the run's single application object behind a file-level pointer, which the constructor
 * sets and the destructor clears. Messages and questions reach the installed message box through
 * that pointer, so they throw when no application exists. Event handlers run inside a catch-all
 * that turns an escaped exception into an error box.
 */
#include "widgets/Application.h"

#include <stdexcept>

#include "base/PathRules.h"
#include "widgets/ApplicationHost.h"

namespace zav::widgets {
namespace {

TApplication* theApplication = nullptr;

} // namespace

TApplication::TApplication(int& argc, char** argv) : host_(makeApplicationHost(argc, argv))
{
    if (theApplication)
        throw std::logic_error("there is already an application object");
    title_ = applicationTitleOf(host_->ProgramFilePath());
    startArguments_ = host_->StartArguments(argc, argv);
    UseHostDialogs();
    // Set last, so a constructor that throws leaves no pointer to a half-built object, whose
    // destructor would never run to clear it.
    theApplication = this;
}

TApplication::~TApplication()
{
    // The dialogs belong to the toolkit that the host tears down.
    progressDialog_.reset();
    fileChooser_.reset();
    messageBox_.reset();
    theApplication = nullptr;
}

int TApplication::Run(TForm& mainForm)
{
    return host_->Run(mainForm);
}

void TApplication::ShowException(const std::exception& error)
{
    messageBox_->Show(title_, error.what(), TMessageKind::Error, {});
}

void TApplication::UseHostDialogs()
{
    messageBox_ = host_->MakeMessageBox();
    fileChooser_ = host_->MakeFileChooser();
    progressDialog_ = host_->MakeProgressDialog();
}

TApplication& Application()
{
    if (!theApplication)
        throw std::logic_error("no application object");
    return *theApplication;
}

void ShowMessage(const std::string& text, const std::string& details)
{
    TApplication& application = Application();
    application.MessageBox().Show(application.Title(), text, TMessageKind::Plain, details);
}

bool Confirm(const std::string& text)
{
    TApplication& application = Application();
    return application.MessageBox().Ask(application.Title(), text);
}

void dispatchEvent(const std::function<void()>& handler)
{
    // Calling an empty std::function would throw bad_function_call and show the user an error, so
    // an unset handler does nothing.
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception& error) {
        Application().ShowException(error);
    } catch (...) {
        Application().ShowException(std::runtime_error("An unknown error occurred"));
    }
}

std::string applicationTitleOf(const std::string& programFilePath)
{
    std::string name = PathRules::host().fileName(programFilePath);
    // Without a dot, find gives npos and the whole name stays; "my.tool.exe" becomes "my".
    name = name.substr(0, name.find('.'));
    // An empty name must skip this: substr(1) on it would throw out_of_range.
    if (name.size() > 1)
        name = name.substr(0, 1) + foldAsciiCase(name.substr(1));
    return name;
}

} // namespace zav::widgets
