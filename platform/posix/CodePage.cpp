// Code page 949 conversions on POSIX hosts, where file names are UTF-8, through iconv
// (a title of ASCII and Hangul syllables alone takes the forms iconv gave them before).
// iconv drops Unicode's invisible language tags (U+E0000 to U+E007F) as Unicode
// advises, so a flag followed by its tags becomes one '?' in a title, not one per tag.
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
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

// A converter to code page 949 that remembers the form of each Hangul syllable it has
// converted: most of what titles hold beyond ASCII is syllables, a run's titles share
// few of them, and iconv costs far more per call than per character. A title of ASCII
// (its own form) and syllables alone is then converted without iconv.
class NarrowConverter {
  public:
    std::string convert(std::string_view text, std::size_t enough)
    {
        if (std::optional<std::string> narrow = asciiAndSyllablesOf(text, enough))
            return *std::move(narrow);
        if (!converter_.usable())
            return std::string(text);
        return converter_.convert(text, "?", replacedLength);
    }

  private:
    static constexpr char32_t FirstSyllable = 0xAC00;
    static constexpr char32_t LastSyllable = 0xD7A3;
    using Form = std::array<char, 2>; // a syllable's two bytes; {0, 0} while not known

    // Written in place: a syllable's form is shorter than the syllable, so the title is
    // never longer than the text. Each character is converted alone, so a title stopped
    // at `enough` bytes begins as the whole one would.
    std::optional<std::string> asciiAndSyllablesOf(std::string_view text, std::size_t enough)
    {
        std::string narrow(text.size(), '\0');
        char* out = narrow.data();
        for (std::size_t at = 0; at < text.size() && static_cast<std::size_t>(out - narrow.data()) < enough;) {
            if (static_cast<unsigned char>(text[at]) < 0x80) {
                *out++ = text[at++];
                continue;
            }
            const Form* form = at + 2 < text.size() ? syllableAt(text.substr(at, 3)) : nullptr;
            if (!form)
                return std::nullopt;
            *out++ = (*form)[0];
            *out++ = (*form)[1];
            at += 3;
        }
        narrow.resize(static_cast<std::size_t>(out - narrow.data()));
        return narrow;
    }

    // The form of the syllable that three bytes spell; null for any other character.
    const Form* syllableAt(std::string_view bytes)
    {
        const auto lead = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        const auto third = static_cast<unsigned char>(bytes[2]);
        if ((lead & 0xF0) != 0xE0 || !isContinuationByte(second) || !isContinuationByte(third))
            return nullptr;
        // Three bytes from U+AC00 on are well-formed: no overlong form and no surrogate.
        const char32_t character = static_cast<char32_t>(lead & 0x0F) << 12 |
                                   static_cast<char32_t>(second & 0x3F) << 6 | static_cast<char32_t>(third & 0x3F);
        if (character < FirstSyllable || character > LastSyllable)
            return nullptr;
        Form& form = syllables_[character - FirstSyllable];
        if (form[0] == 0) {
            if (!converter_.usable())
                return nullptr;
            const std::string converted = converter_.convert(bytes, "?", replacedLength);
            if (converted.size() != form.size())
                return nullptr;
            std::copy(converted.begin(), converted.end(), form.begin());
        }
        return &form;
    }

    Converter converter_{"CP949", "UTF-8"};
    std::array<Form, LastSyllable - FirstSyllable + 1> syllables_{};
};

} // namespace

// Opening a converter costs more than converting a title, so each thread keeps one of
// each direction for its lifetime.
std::string narrowFromHostText(std::string_view hostText, std::size_t enough)
{
    thread_local NarrowConverter converter;
    return converter.convert(hostText, enough);
}

std::string hostTextFromNarrow(std::string_view narrow)
{
    thread_local Converter converter("UTF-8", "CP949");
    if (!converter.usable())
        return std::string(narrow);
    return converter.convert(narrow, replacementCharacter, [](std::string_view) { return std::size_t{1}; });
}

} // namespace zav::platform
