#include "WindowTesting.h"

#include "settings/RegistrySettings.h"
#include "widgets/Application.h"

namespace zav::testing {
std::optional<std::vector<std::string>> ScriptedFileChooser::Choose(const widgets::TFileRequest& request,
                                                                    widgets::TForm&)
{
    requests.push_back(request);
    // Running out of answers fails the test but still returns as a cancel, so the window's code
    // can go on.
    if (answers.empty()) {
        ADD_FAILURE() << "the file dialog was shown once more than the test expected";
        return std::nullopt;
    }
    // Copied, not moved: g++ 12 at -O2 takes a moved-from optional for uninitialised.
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

WindowTest::WindowTest()
{
    auto chooser = std::make_unique<ScriptedFileChooser>();
    // Taken before the move below, which leaves `chooser` empty.
    chooser_ = chooser.get();
    widgets::Application().UseFileChooser(std::move(chooser));
    auto messages = std::make_unique<RecordingMessageBox>();
    messages_ = messages.get();
    widgets::Application().UseMessageBox(std::move(messages));
}

WindowTest::~WindowTest()
{
    EXPECT_TRUE(chooser_->answers.empty()) << "the file dialog was shown fewer times than the test expected";
    widgets::Application().UseHostDialogs();
}

ShownMessage WindowTest::plain(const std::string& text) const
{
    return {widgets::Application().Title(), text, widgets::TMessageKind::Plain};
}

ShownMessage WindowTest::error(const std::string& text) const
{
    return {widgets::Application().Title(), text, widgets::TMessageKind::Error};
}

std::string WindowTest::storedDirectory()
{
    return ReadRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName);
}

void WindowTest::storeDirectory(const std::string& directory)
{
    WriteRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName, directory);
}

} // namespace zav::testing
