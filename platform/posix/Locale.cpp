// The user's number conventions and the C library's error texts on POSIX hosts, read
// in the user's locale without touching the program's global locale.
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include <string_view>

namespace zav::platform {
namespace {

// The user's locale for the categories in `mask`, freed when it goes.
class UserLocale {
  public:
    explicit UserLocale(int mask) : locale_(::newlocale(mask, "", locale_t{})) {}
    ~UserLocale()
    {
        if (locale_ != locale_t{})
            ::freelocale(locale_);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    explicit operator bool() const { return locale_ != locale_t{}; }
    locale_t get() const { return locale_; }

  private:
    locale_t locale_;
};

// A locale whose messages are the C library's untranslated English ones.
bool speaksUntranslatedEnglish(std::string_view messagesLocale)
{
    return messagesLocale == "C" || messagesLocale == "POSIX" || messagesLocale.starts_with("C.") ||
           messagesLocale.starts_with("en");
}

// The C library's own untranslated texts, made once for the run.
locale_t plainLocale()
{
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return plain;
}

} // namespace

std::string thousandsSeparator()
{
    std::string separator;
    if (const UserLocale user(LC_NUMERIC_MASK); user)
        separator = ::nl_langinfo_l(THOUSEP, user.get());
    return separator.empty() ? "," : separator;
}

std::string systemErrorText(const std::error_code& error)
{
    if (!error)
        return {};
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return error.message();
    const UserLocale user(LC_MESSAGES_MASK | LC_CTYPE_MASK);
    // Texts in another character set than UTF-8 would be garbled in the window.
    if (!user || std::string_view(::nl_langinfo_l(CODESET, user.get())) != "UTF-8")
        return {};
    std::string text = ::strerror_l(error.value(), user.get());
    // Where the C library has no translation for the user's language it gives its English words.
    if (!speaksUntranslatedEnglish(::nl_langinfo_l(_NL_LOCALE_NAME(LC_MESSAGES), user.get())) &&
        text == ::strerror_l(error.value(), plainLocale()))
        return {};
    return text;
}

} // namespace zav::platform
