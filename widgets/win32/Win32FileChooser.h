#pragma once
// The open-file dialog on Win32: the system's own (GetOpenFileNameW), which takes
// typed names of files that do not exist as long as no flag forbids it.
#include "platform/win32/WindowsApi.h"

#include <string>
#include <string_view>
#include <vector>

#include "widgets/FileChooser.h"

namespace zav::widgets {

class Win32FileChooser : public TFileChooser {
  public:
    std::optional<std::vector<std::string>> Choose(const TFileRequest& request, TForm& owner) override;
};

// The dialog's filter: each description and its patterns (joined by ';') ended by a
// NUL, and the whole ended by one more.
std::wstring openDialogFilter(const std::vector<TFileFilter>& filters);

// The dialog's flags for a request.
DWORD openDialogFlags(const TFileRequest& request);

// The files in the dialog's answer (`answer` holds everything up to the final double
// NUL): one full path, or, when several were chosen, the folder followed by the name of
// each file.
std::vector<std::string> filesInOpenDialogAnswer(std::wstring_view answer);

} // namespace zav::widgets
