// Code page 949 conversion and the titles made with it: what a file name becomes in a
// header, and what a header's title shows as.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "header/ClipTitle.h"
#include "header/HeaderRecord.h"
#include "platform/CodePage.h"

namespace zav::fuzz {
namespace {

bool isLeadByte(std::uint32_t c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool isHangulSyllable(std::uint32_t codePoint)
{
    return codePoint >= 0xAC00 && codePoint <= 0xD7A3;
}

bool isLanguageTag(std::uint32_t codePoint)
{
    return codePoint >= 0xE0000 && codePoint <= 0xE007F;
}

// Walks the name and its narrow form side by side: each byte that belongs to no UTF-8
// character gave one '?', ASCII stayed itself, an invisible language tag nothing, and
// every other character one '?' or one double-byte character (never '?' for a Hangul
// syllable).
void checkNarrowing(std::string_view host)
{
    const std::string narrow = platform::narrowFromHostText(host);
    require(narrow.size() <= host.size(), "the narrow form is never longer than the name");
    std::size_t at = 0;
    while (!host.empty()) {
        const DecodedCharacter c = decodeUtf8(host);
        require(at < narrow.size() || (c.length > 0 && isLanguageTag(c.codePoint)),
                "every character of the name but a language tag gives something");
        const std::uint32_t first = at < narrow.size() ? static_cast<unsigned char>(narrow[at]) : 0;
        if (c.length == 0) {
            require(first == '?', "each invalid byte gives one '?'");
            ++at;
            host.remove_prefix(1);
            continue;
        }
        if (isLanguageTag(c.codePoint)) {
            host.remove_prefix(c.length);
            continue;
        }
        if (c.codePoint < 0x80) {
            require(first == c.codePoint, "ASCII stays itself");
            ++at;
        } else if (first == '?') {
            require(!isHangulSyllable(c.codePoint), "every Hangul syllable has a code page 949 form");
            ++at;
        } else {
            require(isLeadByte(first) && at + 1 < narrow.size(), "a character gives a whole double-byte character");
            at += 2;
        }
        host.remove_prefix(c.length);
    }
    require(at == narrow.size(), "nothing is added after the last character");

    const std::string shown = platform::hostTextFromNarrow(narrow);
    require(isValidUtf8(shown), "a title shows as UTF-8");
    require(platform::narrowFromHostText(shown) == narrow, "a title survives being shown and narrowed again");
}

void checkWidening(std::string_view narrow)
{
    const std::string shown = platform::hostTextFromNarrow(narrow);
    require(isValidUtf8(shown), "any bytes show as UTF-8");
    require(shown.size() <= 3 * narrow.size(), "each byte shows as at most one character");
}

// Text of ASCII and Hangul syllables only, picked by pairs of input bytes.
std::string hangulAndAsciiText(std::string_view input)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < input.size(); i += 2) {
        const std::uint32_t pick = static_cast<unsigned char>(input[i]) << 8 | static_cast<unsigned char>(input[i + 1]);
        text += utf8Of(pick % 2 == 0 ? (pick >> 1) % 0x80 : 0xAC00 + (pick >> 1) % 11172);
    }
    return text;
}

void checkRoundTrip(std::string_view input)
{
    const std::string host = hangulAndAsciiText(input);
    const std::string narrow = platform::narrowFromHostText(host);
    require(platform::hostTextFromNarrow(narrow) == host, "ASCII and Hangul names survive the round trip");
}

// The title a header gets for a clip does not depend on its folder or its extension, so
// renaming a clip to .zav keeps it, and the header gives it back up to 30 bytes.
void checkTitle(std::string_view clipPath)
{
    const PathRules rules = PathRules::host();
    const std::string title = titleBytesOf(rules, clipPath);
    require(title == titleBytesOf(rules, rules.zavNameOf(clipPath)), "the ZAV name has the clip's title");
    require(title == titleBytesOf(rules, rules.fileName(rules.headerPathOf(clipPath))),
            "the header's name, without its folder, has the clip's title");

    const HeaderBytes packed = packHeader(buildHeader(0, title));
    std::array<std::uint8_t, THeaderRecord::ReadSize> firstBytes{};
    std::copy(packed.begin(), packed.begin() + firstBytes.size(), firstBytes.begin());
    const std::string readBack = readHeader(firstBytes).Title;
    const std::string_view expected = std::string_view(title).substr(0, THeaderRecord::TitleLength);
    require(readBack == expected.substr(0, expected.find('\0')), "the header gives the title back");
}

} // namespace
} // namespace zav::fuzz

// The first byte picks what the rest is: a file name to narrow, narrow bytes to show
// (and picks of ASCII and Hangul for a round trip), or a clip's path to take a title from.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        zav::fuzz::checkNarrowing(input);
        break;
    case 1:
        zav::fuzz::checkWidening(input);
        zav::fuzz::checkRoundTrip(input);
        break;
    default:
        zav::fuzz::checkTitle(input);
    }
    return 0;
}
