// Code page 949 conversions on POSIX hosts, where file names are UTF-8, through iconv.
#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace zav::platform {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Length of the UTF-8 sequence a lead byte announces; 1 for a stray byte, so that an
// invalid name still moves on byte by byte.
std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    return 1;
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

    // Converts all of `input`; at each sequence iconv refuses, `skip` says how many
    // input bytes to drop and `substitute` what to write in their place.
    template <typename Skip> std::string convert(std::string_view input, std::string_view substitute, Skip skip)
    {
        std::string output;
        char buffer[256];
        auto* in = const_cast<char*>(input.data()); // iconv's signature wants it mutable; it only reads
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = ::iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            const std::size_t dropped = std::min(inLeft, skip(static_cast<unsigned char>(*in)));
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

std::string narrowFromHostText(std::string_view hostText)
{
    Converter converter("CP949", "UTF-8");
    if (!converter.usable())
        return std::string(hostText);
    return converter.convert(hostText, "?", utf8SequenceLength);
}

std::string hostTextFromNarrow(std::string_view narrow)
{
    Converter converter("UTF-8", "CP949");
    if (!converter.usable())
        return std::string(narrow);
    return converter.convert(narrow, replacementCharacter, [](unsigned char) { return std::size_t{1}; });
}

} // namespace zav::platform
