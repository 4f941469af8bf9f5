// Code page 949 conversions on POSIX hosts, where file names are UTF-8, through iconv.
// iconv drops Unicode's invisible language tags (U+E0000 to U+E007F) as Unicode
// advises, so a flag followed by its tags becomes one '?' in a title, not one per tag.
#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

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

} // namespace

// Opening a converter costs more than converting a title, so each thread keeps one of
// each direction for its lifetime.
std::string narrowFromHostText(std::string_view hostText)
{
    // ASCII is its own code page 949 form, and most titles are nothing else.
    if (std::all_of(hostText.begin(), hostText.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(hostText);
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
