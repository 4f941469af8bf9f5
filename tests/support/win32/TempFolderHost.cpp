// Temporary folders and sparse files for tests on Windows. The per-user settings live in
// the registry there, which each test run gets fresh (a new Wine prefix), so they are
// not moved.
#include "support/HostTesting.h"

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <stdexcept>
#include <winioctl.h>

namespace zav::testing::host {

std::string makeUniqueTemporaryFolder()
{
    wchar_t temporary[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary folder");
    std::wstring base(temporary, length);
    if (base.back() != L'\\')
        base += L'\\';
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::wstring candidate = base + L"zavhdrinfo-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(attempt);
        if (::CreateDirectoryW(candidate.c_str(), nullptr))
            return platform::utf8FromWide(candidate);
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

char directorySeparator()
{
    return '\\';
}

void pointUserSettingsAt(const std::string&) {}

void pointUserStateAt(const std::string& stateHome)
{
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", platform::wideFromUtf8(stateHome).c_str());
}

void makeSparse(const std::string& path, std::uint64_t size)
{
    const HANDLE file = ::CreateFileW(platform::wideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path);
    DWORD returned = 0;
    // Without this NTFS would give the file real clusters; a file system without sparse files refuses it.
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool sized = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    if (!sized)
        throw std::runtime_error("cannot size " + path);
}

} // namespace zav::testing::host
