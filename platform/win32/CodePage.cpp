// Code page 949 conversions on Windows, named explicitly rather than through the ANSI
// code page, so that a header's bytes are the same on a Korean, an English or any
// other Windows.
#include "platform/CodePage.h"

#include "platform/win32/WideText.h"

#include "platform/win32/WindowsApi.h"

namespace zav::platform {
namespace {

constexpr UINT koreanCodePage = 949;
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

bool isCodePage949LeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// Windows' table maps its user-defined rows (0xC9 and 0xFE) and 0xFF to the Private Use
// Area; the standard code page 949 leaves those undefined, and so does the POSIX build, so
// a header's bytes and a title's display are the same on either.
bool isPrivateUse(wchar_t c)
{
    return c >= 0xE000 && c <= 0xF8FF;
}

// Unicode's invisible language tags (U+E0000 to U+E007F) are dropped, as Unicode advises
// and as the POSIX build's converter does, so that a title's bytes are the same there.
bool isLanguageTag(std::wstring_view wide)
{
    return wide.size() == 2 && wide[0] == 0xDB40 && wide[1] >= 0xDC00 && wide[1] <= 0xDC7F;
}

// The code page 949 form of one UTF-8 character, or '?' when it has none. Characters
// beyond the Basic Multilingual Plane never have one, and are kept away from the
// converter so that their two UTF-16 units cannot turn into two '?'.
std::string narrowOfCharacter(std::string_view character)
{
    const std::wstring wide = wideFromUtf8(character);
    if (isLanguageTag(wide))
        return "";
    if (wide.size() != 1 || isPrivateUse(wide[0]))
        return "?";
    char narrow[4];
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(koreanCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), 1, narrow,
                                             sizeof narrow, "?", &usedDefault);
    // Windows' table also gives a few characters a single byte above ASCII (U+0080 is 0x80);
    // the standard code page has no such forms.
    if (length != 2 || usedDefault)
        return "?";
    return std::string(narrow, static_cast<std::size_t>(length));
}

// Appends the UTF-8 form of one two-byte code page 949 character; false when it has none.
bool appendHostTextOf(std::string& out, std::string_view narrow)
{
    wchar_t wide[2];
    const int length = ::MultiByteToWideChar(koreanCodePage, MB_ERR_INVALID_CHARS, narrow.data(),
                                             static_cast<int>(narrow.size()), wide, 2);
    if (length != 1 || isPrivateUse(wide[0]))
        return false;
    out += utf8FromWide(std::wstring_view(wide, 1));
    return true;
}

} // namespace

std::string narrowFromHostText(std::string_view hostText, std::size_t enough)
{
    std::string narrow;
    while (!hostText.empty() && narrow.size() < enough) {
        const std::size_t length = utf8CharacterLength(hostText);
        if (length == 1)
            narrow += hostText.front();
        else
            narrow += length == 0 ? "?" : narrowOfCharacter(hostText.substr(0, length));
        hostText.remove_prefix(length == 0 ? 1 : length);
    }
    return narrow;
}

std::string hostTextFromNarrow(std::string_view narrow)
{
    std::string host;
    while (!narrow.empty()) {
        const unsigned char lead = static_cast<unsigned char>(narrow.front());
        if (lead < 0x80) {
            host += narrow.front();
            narrow.remove_prefix(1);
            continue;
        }
        if (isCodePage949LeadByte(lead) && narrow.size() >= 2 && appendHostTextOf(host, narrow.substr(0, 2))) {
            narrow.remove_prefix(2);
            continue;
        }
        host += replacementCharacter;
        narrow.remove_prefix(1);
    }
    return host;
}

} // namespace zav::platform
