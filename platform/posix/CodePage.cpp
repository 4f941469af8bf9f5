// Code page 949 conversions on POSIX hosts, where file names are UTF-8, through iconv
// (and, for titles of ASCII and Hangul syllables alone, a table of what iconv gives).
// iconv drops Unicode's invisible language tags (U+E0000 to U+E007F) as Unicode
// advises, so a flag followed by its tags becomes one '?' in a title, not one per tag.
#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <optional>
#include <string>

namespace zav::platform {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

bool isContinuationByte(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

// Length of the well-formed UTF-8 character that `text` starts with, or 1 when it
// starts with no such character: a stray, overlong, surrogate or cut sequence. A
// character with no code page 949 form is then replaced whole, while each byte that
// belongs to no character is replaced alone and swallows none of the bytes after it.
std::size_t replacedLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    const unsigned char lead = byte(0);
    std::size_t length = 1;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 1 || byte(1) < secondLow || byte(1) > secondHigh)
        return 1;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuationByte(byte(i)))
            return 1;
    return length;
}

class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
    ~Converter()
    {
        if (usable())
            ::iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `input`; at each sequence iconv refuses, `skip` says how many of
    // the remaining input bytes to drop and `substitute` what to write in their place.
    template <typename Skip> std::string convert(std::string_view input, std::string_view substitute, Skip skip)
    {
        ::iconv(handle_, nullptr, nullptr, nullptr, nullptr); // a fresh start, whatever the last call left
        std::string output;
        char buffer[256];
        auto* in = const_cast<char*>(input.data()); // iconv's signature wants it mutable; it only reads
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = ::iconv(handle_, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1) || error == E2BIG)
                continue;
            const std::size_t dropped = std::min(inLeft, skip(std::string_view(in, inLeft)));
            output += substitute;
            in += dropped;
            inLeft -= dropped;
            ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

  private:
    iconv_t handle_;
};

// Hangul syllables, most of what titles hold beyond ASCII, each have a two-byte form in
// code page 949. iconv gives the forms of all 11,172 in one call, the first time they are
// needed; a title of ASCII and syllables alone is then converted without iconv. Where
// the forms are not two bytes each (a converter that lacks some), none is kept.
constexpr char32_t FirstSyllable = 0xAC00;
constexpr char32_t LastSyllable = 0xD7A3;

class SyllableForms {
  public:
    SyllableForms()
    {
        std::string syllables;
        for (char32_t syllable = FirstSyllable; syllable <= LastSyllable; ++syllable) {
            syllables += static_cast<char>(0xE0 | syllable >> 12);
            syllables += static_cast<char>(0x80 | (syllable >> 6 & 0x3F));
            syllables += static_cast<char>(0x80 | (syllable & 0x3F));
        }
        Converter converter("CP949", "UTF-8");
        if (converter.usable())
            forms_ = converter.convert(syllables, "?", replacedLength);
        if (forms_.size() != 2 * (LastSyllable - FirstSyllable + 1))
            forms_.clear();
    }

    bool known() const { return !forms_.empty(); }
    std::string_view formOf(char32_t syllable) const
    {
        return std::string_view(forms_).substr(2 * (syllable - FirstSyllable), 2);
    }

  private:
    std::string forms_;
};

// The code page 949 form of a text of ASCII (its own form) and Hangul syllables alone;
// nothing for any other text.
std::optional<std::string> asciiAndSyllablesOf(std::string_view text)
{
    std::string narrow;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            narrow += static_cast<char>(lead);
            ++at;
            continue;
        }
        const auto second = static_cast<unsigned char>(at + 1 < text.size() ? text[at + 1] : 0);
        const auto third = static_cast<unsigned char>(at + 2 < text.size() ? text[at + 2] : 0);
        if ((lead & 0xF0) != 0xE0 || !isContinuationByte(second) || !isContinuationByte(third))
            return std::nullopt;
        // Three bytes from U+AC00 on are well-formed: no overlong form and no surrogate.
        const char32_t character = static_cast<char32_t>(lead & 0x0F) << 12 |
                                   static_cast<char32_t>(second & 0x3F) << 6 | static_cast<char32_t>(third & 0x3F);
        if (character < FirstSyllable || character > LastSyllable)
            return std::nullopt;
        static const SyllableForms forms;
        if (!forms.known())
            return std::nullopt;
        narrow += forms.formOf(character);
        at += 3;
    }
    return narrow;
}

} // namespace

// Opening a converter costs more than converting a title, so each thread keeps one of
// each direction for its lifetime.
std::string narrowFromHostText(std::string_view hostText)
{
    if (std::optional<std::string> narrow = asciiAndSyllablesOf(hostText))
        return *std::move(narrow);
    thread_local Converter converter("CP949", "UTF-8");
    if (!converter.usable())
        return std::string(hostText);
    return converter.convert(hostText, "?", replacedLength);
}

std::string hostTextFromNarrow(std::string_view narrow)
{
    thread_local Converter converter("UTF-8", "CP949");
    if (!converter.usable())
        return std::string(narrow);
    return converter.convert(narrow, replacementCharacter, [](std::string_view) { return std::size_t{1}; });
}

} // namespace zav::platform
