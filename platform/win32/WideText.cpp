// UTF-8 and UTF-16 by hand rather than through MultiByteToWideChar, so that a byte that
// is no UTF-8 is treated the same on every Windows version and under Wine.
#include "platform/win32/WideText.h"

#include "platform/win32/WindowsApi.h"
#include "registryfile/Utf16Text.h"

namespace zav::platform {
namespace {

// Text goes to UTF-16 one character at a time: wideFromUtf8 asks utf8CharacterLength whether the
// front of the text is well formed, and decodeUtf8 runs only on what passed, so it checks nothing
// itself. The way back is left to the registry file's UTF-16 converter. Windows failures are
// folded into portable error codes, several of them sharing one meaning. lastWindowsError has to
// come straight after the failed call, before another call replaces the thread's last error.
constexpr wchar_t replacementCharacter = 0xFFFD;

bool isContinuationByte(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

char32_t decodeUtf8(std::string_view character)
{
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(character[i])); };
    if (character.size() == 1)
        return byte(0);
    // The mask strips the length bits from the lead byte: 0x1F, 0x0F or 0x07 for two, three or
    // four bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t c = byte(0) & (0xFFu >> (character.size() + 1));
    for (std::size_t i = 1; i < character.size(); ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

} // namespace

std::size_t utf8CharacterLength(std::string_view text)
{
    // Past the end this reads 0, which no continuation range admits, so a cut character fails the
    // checks below.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    const unsigned char lead = byte(0);
    if (text.empty() || (lead >= 0x80 && lead < 0xC2) || lead > 0xF4)
        return 0;
    if (lead < 0x80)
        return 1;
    std::size_t length = 2;
    // Four leads narrow the second byte: E0 and F0 to shut out overlong forms, ED surrogates, F4
    // anything above U+10FFFF.
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (byte(1) < secondLow || byte(1) > secondHigh)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuationByte(byte(i)))
            return 0;
    return length;
}

std::wstring wideFromUtf8(std::string_view text)
{
    std::wstring wide;
    wide.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = utf8CharacterLength(text);
        const char32_t c = length == 0 ? replacementCharacter : decodeUtf8(text.substr(0, length));
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
        // A bad byte is dropped alone, so E2 82 41 becomes two U+FFFD and then "A".
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return wide;
}

std::string utf8FromWide(std::wstring_view text)
{
    // A wchar_t is one UTF-16 unit on Windows.
    return utf8FromUtf16(std::u16string(text.begin(), text.end())).text;
}

std::error_code windowsError(unsigned long code)
{
    // windowsCodeOf in Locale.cpp maps these meanings back, one Windows code for each; a new
    // meaning needs a case there too, or systemErrorText gives no text for it.
    switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return std::make_error_code(std::errc::invalid_argument);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return std::make_error_code(std::errc::not_enough_memory);
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_NOT_SAME_DEVICE:
        return std::make_error_code(std::errc::cross_device_link);
    case ERROR_DIR_NOT_EMPTY:
        return std::make_error_code(std::errc::directory_not_empty);
    default:
        return {static_cast<int>(code), std::system_category()};
    }
}

std::error_code lastWindowsError()
{
    return windowsError(::GetLastError());
}

} // namespace zav::platform
