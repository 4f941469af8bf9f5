/*
 * Checks that error texts and the thousands separator follow the locale named by LC_ALL. Each test
 * changes that variable for the whole process and puts it back, so later tests see what was there
 * before.
 */
#include <gtest/gtest.h>

#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Locale.h"

namespace zav::platform {
namespace {

// LC_ALL set to `locale` for the life of the object; what it was afterwards.
class LocaleForTest {
  public:
    // The old value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    explicit LocaleForTest(const char* locale)
    {
        if (const char* saved = std::getenv("LC_ALL"))
            saved_ = saved;
        ::setenv("LC_ALL", locale, 1);
    }
    // An empty saved_ means that LC_ALL was not set, which differs from set to an empty text, so
    // it is removed again.
    ~LocaleForTest()
    {
        if (saved_)
            ::setenv("LC_ALL", saved_->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
    LocaleForTest(const LocaleForTest&) = delete;
    LocaleForTest& operator=(const LocaleForTest&) = delete;

  private:
    std::optional<std::string> saved_;
};

bool installed(const char* locale)
{
    // newlocale gives a null locale when the name cannot be loaded. It does not change the locale
    // in use, so this is only a question.
    const locale_t found = ::newlocale(LC_ALL_MASK, locale, locale_t{});
    if (found == locale_t{})
        return false;
    ::freelocale(found);
    return true;
}

TEST(SystemErrorText, IsInTheUsersLanguage)
{
    const auto busy = std::make_error_code(std::errc::device_or_resource_busy);
    EXPECT_EQ(systemErrorText({}), "");
    {
        // The block restores LC_ALL before the Korean locale is set. The same error is then asked
        // for again, so its text must not be kept from the first call.
        const LocaleForTest english("C.UTF-8");
        EXPECT_EQ(systemErrorText(busy), "Device or resource busy");
    }
    if (!installed("ko_KR.UTF-8"))
        GTEST_SKIP() << "the ko_KR.UTF-8 locale is not installed (scripts/install-windows-dependencies makes it)";
    const LocaleForTest korean("ko_KR.UTF-8");
    EXPECT_EQ(systemErrorText(busy), "장치나 자원이 동작 중") << "the C library's Korean words (libc-l10n)";
    EXPECT_EQ(systemErrorText(std::make_error_code(std::errc::no_space_on_device)), "장치에 남은 공간이 없음");
}

TEST(Locale, TheCLocaleFallsBackToComma)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied before setenv; afterwards saved only tells whether the variable was set at all.
    const std::string previous = saved ? saved : "";
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(thousandsSeparator(), ",");
    if (saved)
        ::setenv("LC_ALL", previous.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

} // namespace
} // namespace zav::platform
