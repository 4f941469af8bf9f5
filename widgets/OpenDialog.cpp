/*
 * Copies the dialog's settings into a request, has the application's chooser show it, and stores
 * the chosen paths only when there are some.
 */
#include "widgets/OpenDialog.h"

#include "widgets/Application.h"
#include "widgets/FileChooser.h"

namespace zav::widgets {

bool TOpenDialog::Execute()
{
    TFileRequest request;
    request.Filters = parseFileFilters(Filter);
    request.MultiSelect = Options.contains(ofAllowMultiSelect);
    request.HideReadOnly = Options.contains(ofHideReadOnly);
    request.Resizable = Options.contains(ofEnableSizing);
    request.InitialDir = InitialDir;
    request.FileName = FileName;
    request.Title = Title;
    auto chosen = Application().FileChooser().Choose(request, owner_);
    if (!chosen || chosen->empty())
        return false;
    // The list is not empty here, so this can only shorten it.
    if (!request.MultiSelect)
        chosen->resize(1);
    Files = std::move(*chosen);
    FileName = Files.front();
    return true;
}

} // namespace zav::widgets
