// The system's error texts come in the user's language: Korean for a Korean user (or
// none where the system has no Korean text), never English inside a Korean sentence.
#include "platform/win32/WindowsApi.h"

#include <gtest/gtest.h>

#include "platform/Locale.h"

namespace zav::platform {
namespace {

bool isAscii(const std::string& text)
{
    for (unsigned char character : text)
        if (character >= 0x80)
            return false;
    return true;
}

TEST(SystemErrorText, IsInTheUsersLanguageOrNone)
{
    EXPECT_EQ(systemErrorText({}), "");
    const auto busy = std::make_error_code(std::errc::device_or_resource_busy);
    const std::string text = systemErrorText(busy);
    if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN) {
        EXPECT_TRUE(text.empty() || !isAscii(text)) << text;
    } else if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH) {
        EXPECT_TRUE(!text.empty() && isAscii(text)) << text;
        EXPECT_FALSE(text.ends_with(".") || text.ends_with("\n")) << "it sits inside a sentence of ours";
    }
    EXPECT_EQ(systemErrorText(std::error_code(1, std::generic_category()) /* no Windows meaning */), "");
}

} // namespace
} // namespace zav::platform
