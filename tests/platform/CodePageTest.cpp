#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace zav::platform {
namespace {

TEST(CodePage, ConvertsNamesToCodePage949)
{
    struct Case {
        std::string host, narrow;
    };
    for (const Case& c : {Case{"movie", "movie"}, Case{"\xEA\xB0\x80\xEB\x82\x98", "\xB0\xA1\xB3\xAA"},
                          Case{"a\xF0\x9F\x8E\xAC"
                               "b",
                               "a?b"}, // no code page 949 form
                          Case{"a\xFF"
                               "b",
                               "a?b"},              // not UTF-8 at all
                          Case{"\xEA\xB0", "?"}}) { // cut UTF-8 sequence
        EXPECT_EQ(narrowFromHostText(c.host), c.narrow) << c.host;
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
