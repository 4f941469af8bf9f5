#pragma once
// Stand-ins for the modal parts of the window: a file dialog that gives scripted
// answers and remembers what it was asked, a message box that records what it showed.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "widgets/FileChooser.h"
#include "widgets/ListView.h"
#include "widgets/MessageBox.h"
#include "widgets/ScreenPlace.h"

namespace zav::widgets {

// A row as a failed expectation shows it.
inline void PrintTo(const TListItem& item, std::ostream* os)
{
    *os << "{" << item.Caption;
    for (const std::string& text : item.SubItems)
        *os << " | " << text;
    *os << "}";
}

// A place on the screen as a failed expectation shows it.
inline void PrintTo(const TScreenPoint& point, std::ostream* os)
{
    *os << "(" << point.X << "," << point.Y << ")";
}

} // namespace zav::widgets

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
    std::string details = {};

    bool operator==(const ShownMessage&) const = default;
    friend void PrintTo(const ShownMessage& m, std::ostream* os)
    {
        *os << "[" << m.title << "] " << m.text << (m.kind == widgets::TMessageKind::Error ? " (error)" : "");
        if (!m.details.empty())
            *os << " [details] " << m.details;
    }
};

class RecordingMessageBox : public widgets::TMessageBox {
  public:
    void Show(const std::string& title, const std::string& text, widgets::TMessageKind kind,
              const std::string& details) override
    {
        shown.push_back({title, text, kind, details});
    }
    // Answers with the next scripted answer, and no when none is left.
    bool Ask(const std::string& title, const std::string& text) override
    {
        shown.push_back({title, text, widgets::TMessageKind::Question});
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }

    std::vector<ShownMessage> shown;
    std::deque<bool> answers;
};

// Keeps the settings store of one test apart from every other test's: the POSIX store
// follows XDG_CONFIG_HOME into the test's folder, the registry is given a key of the
// test's own in place of HKEY_CURRENT_USER. Implemented per host (posix/, win32/).
class SeparateStore {
  public:
    explicit SeparateStore(const TempFolder& folder);
    ~SeparateStore();
    SeparateStore(const SeparateStore&) = delete;
    SeparateStore& operator=(const SeparateStore&) = delete;

    // Stores a number where the remembered folder belongs.
    void storeDirectoryOfTheWrongType() const;

  private:
    const TempFolder& folder_;
    std::string keyName_;    // the registry key that stands in for the user's
    std::uintptr_t key_ = 0; // and its handle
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
    // Queues the user's answer to the next question.
    void willAnswer(bool yes) { messages_->answers.push_back(yes); }

    const std::vector<widgets::TFileRequest>& requests() const { return chooser_->requests; }
    const std::vector<ShownMessage>& messages() const { return messages_->shown; }
    ShownMessage plain(const std::string& text) const;
    ShownMessage error(const std::string& text) const;

    // The remembered folder as the store holds it now.
    static std::string storedDirectory();
    static void storeDirectory(const std::string& directory);
    // Stores a number where the remembered folder belongs, as the host's store keeps it.
    void storeDirectoryOfTheWrongType() const { store_.storeDirectoryOfTheWrongType(); }

    TempFolder folder;

  private:
    SeparateStore store_{folder};
    ScriptedFileChooser* chooser_ = nullptr; // owned by the application while the test runs
    RecordingMessageBox* messages_ = nullptr;
};

} // namespace zav::testing
