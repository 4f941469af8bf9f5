#include "header/PathRules.h"

namespace zav {
namespace {

// In code page 949 a lead byte opens a two-byte character whose second byte must not
// be taken for a delimiter.
bool isCodePage949LeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

} // namespace

bool PathRules::isDirectoryDelimiter(char c) const
{
    if (flavour_ == PathFlavour::Windows)
        return c == '\\' || c == ':';
    return c == '/';
}

std::size_t PathRules::lastDelimiter(std::string_view path, bool withExtensionMark) const
{
    // Walked from the start, so that the second byte of a double-byte character is known
    // as such; the last delimiter found wins, as in a scan from the end.
    const bool doubleByte = flavour_ == PathFlavour::Windows;
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (isDirectoryDelimiter(c) || (withExtensionMark && c == '.'))
            last = i;
        else if (doubleByte && isCodePage949LeadByte(static_cast<unsigned char>(c)))
            ++i;
    }
    return last;
}

std::string PathRules::directoryPart(std::string_view path) const
{
    const std::size_t last = lastDelimiter(path, false);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string PathRules::fileName(std::string_view path) const
{
    const std::size_t last = lastDelimiter(path, false);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string PathRules::extension(std::string_view path) const
{
    const std::size_t last = lastDelimiter(path, true);
    if (last == std::string_view::npos || path[last] != '.')
        return {};
    return std::string(path.substr(last));
}

std::string PathRules::changeExtension(std::string_view path, std::string_view newExtension) const
{
    std::string changed(path.substr(0, path.size() - extension(path).size()));
    changed += newExtension;
    return changed;
}

std::string PathRules::baseName(std::string_view path) const
{
    return changeExtension(fileName(path), "");
}

std::string foldAsciiCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

} // namespace zav
