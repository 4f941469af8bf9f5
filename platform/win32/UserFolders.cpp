// The user's own folders, as Windows names them in the environment: the roaming
// application data for settings, the local one for what a run leaves behind.
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileServices.h"
#include "platform/win32/WindowsApi.h"

namespace zav::platform {
namespace {

std::string environmentFolder(const wchar_t* variable)
{
    wchar_t folder[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(variable, folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? utf8FromWide(std::wstring_view(folder, length)) : std::string();
}

} // namespace

std::string Win32FileServices::userConfigDirectory()
{
    const std::string folder = environmentFolder(L"APPDATA");
    return folder.empty() ? std::string(".") : folder;
}

std::string Win32FileServices::userStateDirectory()
{
    return environmentFolder(L"LOCALAPPDATA");
}

} // namespace zav::platform
