// The user's number conventions on Windows, and the system's error texts in the user's
// language.
#include "platform/Locale.h"

#include "platform/win32/WideText.h"

#include "platform/win32/WindowsApi.h"

namespace zav::platform {
namespace {

// The Windows error that windowsError turned into this portable one; 0 for none.
DWORD windowsCodeOf(const std::error_code& error)
{
    if (error.category() == std::system_category())
        return static_cast<DWORD>(error.value());
    if (error.category() != std::generic_category())
        return 0;
    switch (static_cast<std::errc>(error.value())) {
    case std::errc::file_exists:
        return ERROR_FILE_EXISTS;
    case std::errc::no_such_file_or_directory:
        return ERROR_FILE_NOT_FOUND;
    case std::errc::permission_denied:
        return ERROR_ACCESS_DENIED;
    case std::errc::device_or_resource_busy:
        return ERROR_SHARING_VIOLATION;
    case std::errc::no_space_on_device:
        return ERROR_DISK_FULL;
    case std::errc::not_a_directory:
        return ERROR_DIRECTORY;
    case std::errc::filename_too_long:
        return ERROR_FILENAME_EXCED_RANGE;
    case std::errc::invalid_argument:
        return ERROR_INVALID_NAME;
    case std::errc::not_enough_memory:
        return ERROR_NOT_ENOUGH_MEMORY;
    case std::errc::read_only_file_system:
        return ERROR_WRITE_PROTECT;
    case std::errc::cross_device_link:
        return ERROR_NOT_SAME_DEVICE;
    case std::errc::directory_not_empty:
        return ERROR_DIR_NOT_EMPTY;
    default:
        return 0;
    }
}

} // namespace

std::string thousandsSeparator()
{
    wchar_t separator[8] = {};
    const int length =
        ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, sizeof separator / sizeof *separator);
    // The length counts the terminating zero.
    if (length <= 1)
        return ",";
    return utf8FromWide(std::wstring_view(separator, static_cast<std::size_t>(length - 1)));
}

std::string systemErrorText(const std::error_code& error)
{
    const DWORD code = windowsCodeOf(error);
    if (code == 0)
        return {};
    // Only in the user's own language: FormatMessageW fails where the system has no text in it.
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, ::GetUserDefaultUILanguage(), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? std::wstring_view(text, length) : std::wstring_view());
    ::LocalFree(text);
    // The system ends its texts with a full stop and a line break; they sit inside our own sentence.
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return utf8FromWide(message);
}

} // namespace zav::platform
