#pragma once
// What the fuzz targets share: a property check that stops the run with the reason,
// and a UTF-8 reading of their own, written apart from the code under test so that
// the two can disagree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace zav::fuzz {

// libFuzzer keeps the input that made a property fail, as for a crash.
inline void require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

struct DecodedCharacter {
    std::uint32_t codePoint = 0;
    std::size_t length = 0; // 0: the text does not start with a well-formed character
};

// Decodes the character `text` starts with by its value: the shortest form only, no
// surrogate halves, nothing beyond U+10FFFF.
inline DecodedCharacter decodeUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {};
        codePoint = codePoint << 6 | (next & 0x3Fu);
    }
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {};
    return {codePoint, length};
}

inline bool isValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const DecodedCharacter c = decodeUtf8(text);
        if (c.length == 0)
            return false;
        text.remove_prefix(c.length);
    }
    return true;
}

inline std::string utf8Of(std::uint32_t codePoint)
{
    std::string out;
    const auto put = [&](std::uint32_t bits) { out += static_cast<char>(bits); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | codePoint >> 6);
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | codePoint >> 12);
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// UTF-16LE bytes of well-formed UTF-8 text; nothing for text that is not.
inline std::optional<std::string> utf16LeOf(std::string_view text)
{
    std::string out;
    const auto putUnit = [&](std::uint32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    while (!text.empty()) {
        const DecodedCharacter c = decodeUtf8(text);
        if (c.length == 0)
            return std::nullopt;
        if (c.codePoint < 0x10000) {
            putUnit(c.codePoint);
        } else {
            putUnit(0xD800 | (c.codePoint - 0x10000) >> 10);
            putUnit(0xDC00 | ((c.codePoint - 0x10000) & 0x3FF));
        }
        text.remove_prefix(c.length);
    }
    return out;
}

} // namespace zav::fuzz
