#include "widgets/win32/Win32FileChooser.h"

#include "platform/win32/WindowsApi.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <stdexcept>

#include "widgets/win32/Win32Peers.h"
#include "platform/win32/WideText.h"

namespace zav::widgets {
namespace {

// Room for the answer when many files are chosen at once, in UTF-16 units.
constexpr std::size_t AnswerSize = 65536;

std::vector<std::wstring_view> partsOf(std::wstring_view answer)
{
    std::vector<std::wstring_view> parts;
    while (!answer.empty()) {
        const std::size_t end = std::min(answer.find(L'\0'), answer.size());
        if (end > 0)
            parts.push_back(answer.substr(0, end));
        answer.remove_prefix(std::min(end + 1, answer.size()));
    }
    return parts;
}

bool isFullPath(std::wstring_view name)
{
    return name.starts_with(L"\\") || (name.size() > 1 && name[1] == L':');
}

std::wstring joined(std::wstring_view folder, std::wstring_view name)
{
    if (isFullPath(name))
        return std::wstring(name);
    std::wstring path(folder);
    if (!path.ends_with(L'\\'))
        path += L'\\';
    return path += name;
}

// The answer in the buffer: up to the first NUL for one file; for several, the folder
// ends at a NUL just before the first name, and the list at a double NUL. What follows
// may be left over from the proposed name.
std::wstring_view answerIn(const std::wstring& buffer, const OPENFILENAMEW& dialog)
{
    const std::wstring_view all(buffer);
    const bool several = dialog.nFileOffset > 0 && all[dialog.nFileOffset - 1] == L'\0';
    const std::size_t end = several ? all.find(std::wstring_view(L"\0\0", 2)) : all.find(L'\0');
    return all.substr(0, end);
}

// The proposed name goes into the answer buffer, where the dialog reads it from.
std::wstring bufferProposing(const std::string& fileName)
{
    std::wstring buffer = platform::wideFromUtf8(fileName);
    if (buffer.size() >= AnswerSize)
        buffer.clear();
    buffer.resize(AnswerSize, L'\0');
    return buffer;
}

} // namespace

std::wstring openDialogFilter(const std::vector<TFileFilter>& filters)
{
    std::wstring filter;
    for (const TFileFilter& entry : filters) {
        filter += platform::wideFromUtf8(entry.Description) + L'\0';
        for (std::size_t i = 0; i < entry.Patterns.size(); ++i)
            filter += (i ? L";" : L"") + platform::wideFromUtf8(entry.Patterns[i]);
        filter += L'\0';
    }
    return filter + L'\0';
}

DWORD openDialogFlags(const TFileRequest& request)
{
    // No OFN_FILEMUSTEXIST: a typed name of a missing file is an answer too. The working
    // folder stays where it was, so that no folder the user browsed is held in use.
    DWORD flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (request.MultiSelect)
        flags |= OFN_ALLOWMULTISELECT;
    if (request.HideReadOnly)
        flags |= OFN_HIDEREADONLY;
    if (request.Resizable)
        flags |= OFN_ENABLESIZING;
    return flags;
}

std::vector<std::string> filesInOpenDialogAnswer(std::wstring_view answer)
{
    const std::vector<std::wstring_view> parts = partsOf(answer);
    std::vector<std::string> files;
    if (parts.size() == 1)
        files.push_back(platform::utf8FromWide(parts.front()));
    for (std::size_t i = 1; i < parts.size(); ++i)
        files.push_back(platform::utf8FromWide(joined(parts.front(), parts[i])));
    return files;
}

std::optional<std::vector<std::string>> Win32FileChooser::Choose(const TFileRequest& request, TForm& owner)
{
    const std::wstring filter = openDialogFilter(request.Filters);
    const std::wstring initialDir = platform::wideFromUtf8(request.InitialDir);
    const std::wstring title = platform::wideFromUtf8(request.Title);
    std::wstring buffer = bufferProposing(request.FileName);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner.impl().window;
    dialog.lpstrFilter = request.Filters.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.Flags = openDialogFlags(request);
    BOOL chosen = GetOpenFileNameW(&dialog);
    // A remembered name the dialog cannot take is dropped rather than keeping the dialog shut.
    if (!chosen && CommDlgExtendedError() == FNERR_INVALIDFILENAME && buffer.front()) {
        std::fill(buffer.begin(), buffer.end(), L'\0');
        chosen = GetOpenFileNameW(&dialog);
    }
    if (chosen)
        return filesInOpenDialogAnswer(answerIn(buffer, dialog));
    switch (const DWORD error = CommDlgExtendedError()) {
    case 0:
        return std::nullopt;
    case FNERR_BUFFERTOOSMALL:
        throw std::runtime_error("Too many files were chosen at once; please choose fewer");
    default:
        throw std::runtime_error("The file dialog could not be shown (error " + std::to_string(error) + ")");
    }
}

} // namespace zav::widgets
