// The user's number conventions on Windows: the thousands separator of the user's locale.
#include "platform/Locale.h"

#include "platform/win32/WideText.h"

#include "platform/win32/WindowsApi.h"

namespace zav::platform {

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

} // namespace zav::platform
