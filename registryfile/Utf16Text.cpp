// UTF-16LE to UTF-8, for registry data and exports.
#include "registryfile/Utf16Text.h"

#include <cstdint>

namespace zav {
namespace {

// Bytes are paired into 16-bit units, surrogate pairs are joined into code points, and each code
// point is appended as one to four UTF-8 bytes. Damage does not stop the conversion: it only
// clears the result's clean flag, which the store's reader checks before it parses the text.
constexpr char32_t replacementCharacter = 0xFFFD;

void appendUtf8(std::string& out, char32_t c)
{
    auto put = [&out](std::uint32_t byte) { out += static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

Utf16Decoding utf8FromUtf16(std::u16string_view units)
{
    Utf16Decoding result;
    result.text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            appendUtf8(result.text, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // The low half is used up here; met again on the next round, it would count as lone
            // and clear the flag.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(result.text, replacementCharacter);
            result.clean = false;
        } else {
            appendUtf8(result.text, unit);
        }
    }
    return result;
}

Utf16Decoding utf8FromUtf16Le(std::string_view bytes)
{
    std::u16string units(bytes.size() / 2, u'\0');
    // Each byte goes through unsigned char because a plain char may be signed, and 0x80 and above
    // would then spread ones over the other byte.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    Utf16Decoding result = utf8FromUtf16(units);
    result.clean = result.clean && bytes.size() % 2 == 0;
    return result;
}

} // namespace zav
