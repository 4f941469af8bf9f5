#pragma once
// The open-file dialog of a form: one object that keeps its filter, options, initial
// folder and current file name between uses.
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace zav::widgets {

class TForm;

enum TOpenOption {
    ofHideReadOnly,     // no read-only check box
    ofAllowMultiSelect, // several files at once
    ofEnableSizing,     // the dialog can be resized
};
using TOpenOptions = std::set<TOpenOption>;

class TOpenDialog {
  public:
    explicit TOpenDialog(TForm& owner) : owner_(owner) {}

    std::string Filter; // "description|pattern;pattern|..."
    TOpenOptions Options;
    std::string InitialDir;
    std::string Title;
    // The first chosen file's full path after a use in which files were chosen;
    // empty before any; a cancelled use leaves it as it was.
    std::string FileName;
    // Every file chosen at the last such use, in the dialog's order.
    std::vector<std::string> Files;

    // Shows the dialog; true when the user chose at least one file.
    bool Execute();

  private:
    TForm& owner_;
};

} // namespace zav::widgets
