#pragma once
// What shows the open-file dialog to the user. TOpenDialog keeps the dialog's state
// and asks a chooser to show it; the host supplies the real chooser, a test a scripted one.
#include <optional>
#include <string>
#include <vector>

#include "widgets/FileFilter.h"

namespace zav::widgets {

class TForm;

struct TFileRequest {
    std::vector<TFileFilter> Filters;
    bool MultiSelect = false;
    bool HideReadOnly = false;
    bool Resizable = false;
    std::string InitialDir; // empty: the chooser's own default
    std::string FileName;   // proposed in the file-name box; may be empty
    std::string Title;
};

class TFileChooser {
  public:
    virtual ~TFileChooser() = default;
    // The chosen files as full paths, in the order the dialog lists them; a name the
    // user typed counts even when no such file exists. No value when cancelled.
    virtual std::optional<std::vector<std::string>> Choose(const TFileRequest& request, TForm& owner) = 0;
};

} // namespace zav::widgets
