// Test helper: holds the file named by its first argument open until its standard input
// closes, granting others no sharing, or read and write sharing when the second is "shared". Writes 'y' once it has the
// file, 'n' when it cannot open it.
#include "platform/win32/WindowsApi.h"

#include <shellapi.h>
#include <string_view>

int main()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const bool shared = count == 3 && std::wstring_view(arguments[2]) == L"shared";
    const DWORD sharing = shared ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    const HANDLE file = count >= 2 ? ::CreateFileW(arguments[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr)
                                   : INVALID_HANDLE_VALUE;
    const char signal = file == INVALID_HANDLE_VALUE ? 'n' : 'y';
    DWORD done = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), &signal, 1, &done, nullptr);
    char ignored;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &ignored, 1, &done, nullptr) && done > 0) {
    }
    return file == INVALID_HANDLE_VALUE ? 1 : 0;
}
