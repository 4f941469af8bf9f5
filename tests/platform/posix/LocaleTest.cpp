#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Locale.h"

namespace zav::platform {
namespace {

TEST(Locale, TheCLocaleFallsBackToComma)
{
    const char* saved = std::getenv("LC_ALL");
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
