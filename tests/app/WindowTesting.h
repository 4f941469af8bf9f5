#pragma once
// Stand-ins for the modal parts of the window: a file dialog that gives scripted
// answers and remembers what it was asked, a message box that records what it showed.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "widgets/FileChooser.h"
#include "widgets/MessageBox.h"

namespace zav::testing {

class ScriptedFileChooser : public widgets::TFileChooser {
  public:
    using Answer = std::optional<std::vector<std::string>>; // no value: the user cancels

    std::optional<std::vector<std::string>> Choose(const widgets::TFileRequest& request,
                                                   widgets::TForm& owner) override;

    std::deque<Answer> answers;
    std::vector<widgets::TFileRequest> requests;
};

struct ShownMessage {
    std::string title;
    std::string text;
    widgets::TMessageKind kind;

    bool operator==(const ShownMessage&) const = default;
    friend void PrintTo(const ShownMessage& m, std::ostream* os)
    {
        *os << "[" << m.title << "] " << m.text << (m.kind == widgets::TMessageKind::Error ? " (error)" : "");
    }
};

class RecordingMessageBox : public widgets::TMessageBox {
  public:
    void Show(const std::string& title, const std::string& text, widgets::TMessageKind kind) override
    {
        shown.push_back({title, text, kind});
    }

    std::vector<ShownMessage> shown;
};

// Each test gets its own folder and settings, and the stand-ins in place of the real
// dialogs; the real ones come back afterwards.
class WindowTest : public ::testing::Test {
  protected:
    WindowTest();
    ~WindowTest() override;

    // Queues what the user does at the next uses of the file dialog.
    void willChoose(std::vector<std::string> paths) { chooser_->answers.emplace_back(std::move(paths)); }
    void willCancel() { chooser_->answers.emplace_back(std::nullopt); }

    const std::vector<widgets::TFileRequest>& requests() const { return chooser_->requests; }
    const std::vector<ShownMessage>& messages() const { return messages_->shown; }
    ShownMessage plain(const std::string& text) const;
    ShownMessage error(const std::string& text) const;

    // The remembered folder as the store holds it now.
    static std::string storedDirectory();
    static void storeDirectory(const std::string& directory);

    TempFolder folder;

  private:
    ScriptedFileChooser* chooser_ = nullptr; // owned by the application while the test runs
    RecordingMessageBox* messages_ = nullptr;
};

} // namespace zav::testing
