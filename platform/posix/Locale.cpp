// The user's number conventions on POSIX hosts: LC_NUMERIC, read without touching the
// program's global locale.
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

namespace zav::platform {

std::string thousandsSeparator()
{
    std::string separator;
    if (locale_t user = ::newlocale(LC_NUMERIC_MASK, "", locale_t{}); user != locale_t{}) {
        separator = ::nl_langinfo_l(THOUSEP, user);
        ::freelocale(user);
    }
    return separator.empty() ? "," : separator;
}

} // namespace zav::platform
