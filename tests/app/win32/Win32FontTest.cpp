// The window's font for each kind of reader, in whatever locale the test runs in (the
// Windows tests run in a Korean and in an English one): Hangul is shown for every
// reader, and a backslash looks like one for every reader whose locale is not Korean.
#include "platform/win32/WindowsApi.h"

#include <gtest/gtest.h>

#include "platform/win32/WideText.h"
#include "widgets/win32/Win32Font.h"

namespace zav {
namespace {

using widgets::TFontReader;

struct OwnedFont {
    HFONT font;
    ~OwnedFont() { DeleteObject(font); }
};

std::string faceName(HFONT font)
{
    return platform::utf8FromWide(widgets::faceOf(font));
}

TEST(Win32Font, EachReaderGetsHangulAndTheBackslashTheyWrite)
{
    const OwnedFont korean{widgets::makeFormFont(L"MS Sans Serif", -11, TFontReader::Korean)};
    EXPECT_TRUE(widgets::drawsCharacter(korean.font, L'\uD55C')) << faceName(korean.font);

    const OwnedFont other{widgets::makeFormFont(L"MS Sans Serif", -11, TFontReader::Other)};
    EXPECT_TRUE(widgets::showsCharacter(other.font, L'\uD55C')) << faceName(other.font);
    EXPECT_FALSE(widgets::drawsWonForBackslash(other.font)) << faceName(other.font);
    LOGFONTW described{};
    GetObjectW(other.font, sizeof described, &described);
    EXPECT_EQ(described.lfHeight, -11);
}

// The test above is only as good as the look at the backslash: a Korean face draws it as
// the won sign, a Western one as a backslash.
TEST(Win32Font, AWonSignInPlaceOfTheBackslashIsSeen)
{
    const OwnedFont korean{
        CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"NanumGothic")};
    if (widgets::faceOf(korean.font) != L"NanumGothic")
        GTEST_SKIP() << "NanumGothic (fonts-nanum) is not installed; the font mapper gave " << faceName(korean.font);
    EXPECT_TRUE(widgets::drawsWonForBackslash(korean.font));
    const OwnedFont western{
        CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Sans")};
    if (widgets::faceOf(western.font) != L"DejaVu Sans")
        GTEST_SKIP() << "DejaVu Sans is not installed; the font mapper gave " << faceName(western.font);
    EXPECT_FALSE(widgets::drawsWonForBackslash(western.font));
}

} // namespace
} // namespace zav
