#include <gtest/gtest.h>

#include <algorithm>

#include "platform/CodePage.h"

namespace zav::platform {
namespace {

TEST(CodePage, ConvertsNamesToCodePage949)
{
    struct Case {
        const char* name;
        std::string host, narrow;
    };
    const Case cases[] = {
        {"ascii", "movie", "movie"},
        {"hangul", "\xEA\xB0\x80\xEB\x82\x98", "\xB0\xA1\xB3\xAA"},
        {"no code page 949 form is one '?' for the character",
         "a\xF0\x9F\x8E\xAC"
         "b",
         "a?b"},
        {"a byte that is no UTF-8 at all",
         "a\xFF"
         "b",
         "a?b"},
        {"an invalid byte swallows none that follow", "\xE9t\xE9", "?t?"},
        {"Latin-1 before Hangul", "\xE9\xEA\xB0\x80", "?\xB0\xA1"},
        {"cut sequence at the end", "\xEA\xB0", "??"},
        {"cut sequence before ASCII", "\xEA\xB0z", "??z"},
        {"overlong form of '/'",
         "\xC0\xAF"
         "x",
         "??x"},
        {"surrogate half", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"a C1 control has no form", "\xC2\x80", "?"},
        {"nor has the Private Use Area", "\xEE\x80\x80\xEF\xA3\xB7", "??"},
        {"invisible language tags are dropped",
         "a\xF3\xA0\x81\xA7"
         "b",
         "ab"},
        {"stray continuation bytes",
         "\x80\xBF"
         "a",
         "??a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrowFromHostText(c.host), c.narrow) << c.name;
}

// Titles of ASCII and Hangul syllables alone are converted without the converter: each
// such character must come out as the converter gives it beside a character that does go
// through it (a Hanja).
TEST(CodePage, AsciiAndHangulAreTheSameWithOrWithoutTheConverter)
{
    const std::string hanja = "\xE6\xBC\xA2"; // U+6F22
    const std::string hanjaNarrow = narrowFromHostText(hanja);
    ASSERT_EQ(hanjaNarrow.size(), 2u);
    for (int byte = 1; byte < 0x80; ++byte) {
        const std::string ascii(1, static_cast<char>(byte));
        EXPECT_EQ(narrowFromHostText(ascii), ascii) << "byte " << byte << " alone";
        EXPECT_EQ(narrowFromHostText(hanja + ascii), hanjaNarrow + ascii) << "byte " << byte << " after a Hanja";
    }
    std::size_t differing = 0;
    for (char32_t syllable = 0xAC00; syllable <= 0xD7A3; ++syllable) {
        const std::string utf8 = {static_cast<char>(0xE0 | syllable >> 12),
                                  static_cast<char>(0x80 | (syllable >> 6 & 0x3F)),
                                  static_cast<char>(0x80 | (syllable & 0x3F))};
        const std::string alone = narrowFromHostText(utf8);
        if (alone.size() != 2 || hanjaNarrow + alone != narrowFromHostText(hanja + utf8))
            ++differing;
    }
    EXPECT_EQ(differing, 0u) << "Hangul syllables whose form differs from the converter's";
    // Syllables and ASCII mixed, and a syllable cut short: the last goes to the converter.
    EXPECT_EQ(narrowFromHostText("\xEA\xB0\x80"
                                 "a\xEB\x82\x98"),
              "\xB0\xA1"
              "a\xB3\xAA");
    EXPECT_EQ(narrowFromHostText("a\xEA\xB0"), "a??");
}

// A conversion asked for only its first bytes has at least those, and they are the whole
// conversion's: through syllables, ASCII, a character the converter takes and a stray byte.
TEST(CodePage, AConversionStoppedEarlyBeginsAsTheWholeOne)
{
    const std::string host = "\xEA\xB0\x80"
                             "ab\xEB\x82\x98\xE6\xBC\xA2\xFF"
                             "c\xEA\xB0\x80";
    const std::string whole = narrowFromHostText(host);
    ASSERT_EQ(whole, "\xB0\xA1"
                     "ab\xB3\xAA" +
                         narrowFromHostText("\xE6\xBC\xA2") + "?c\xB0\xA1");
    for (std::size_t enough = 0; enough <= whole.size() + 1; ++enough) {
        const std::string begun = narrowFromHostText(host, enough);
        EXPECT_GE(begun.size(), std::min(enough, whole.size())) << "enough " << enough;
        EXPECT_EQ(whole.substr(0, begun.size()), begun) << "enough " << enough;
    }
}

TEST(CodePage, DecodesForDisplayWithoutFailing)
{
    struct Case {
        std::string narrow, host;
    };
    for (const Case& c : {Case{"\xB0\xA1\xB3\xAA", "\xEA\xB0\x80\xEB\x82\x98"},
                          Case{"ab\xB0", "ab\xEF\xBF\xBD"}, // lead byte cut off at the end
                          Case{"\xFF"
                               "a",
                               "\xEF\xBF\xBD"
                               "a"}, // not a code page 949 byte
                          Case{std::string(600, 'x'), std::string(600, 'x')}}) {
        EXPECT_EQ(hostTextFromNarrow(c.narrow), c.host) << c.narrow;
    }
}

} // namespace
} // namespace zav::platform
