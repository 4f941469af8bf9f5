#pragma once
// The open-file dialog on Qt: Qt's own (not the desktop's) file dialog, so that it
// behaves the same everywhere and accepts typed names of files that do not exist.
#include "widgets/FileChooser.h"

namespace zav::widgets {

class QtFileChooser : public TFileChooser {
  public:
    std::optional<std::vector<std::string>> Choose(const TFileRequest& request, TForm& owner) override;
};

} // namespace zav::widgets
