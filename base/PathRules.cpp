#include "base/PathRules.h"

#include "base/EightBytes.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

namespace zav {

// '/' everywhere, and on Windows '\\' too.
bool PathRules::isSeparator(char c) const
{
    return c == '/' || (flavour_ == PathFlavour::Windows && c == '\\');
}

bool PathRules::isDirectoryDelimiter(char c) const
{
    // The colon makes `C:clip` split after the drive. A '/' is no delimiter here under Windows,
    // though withSeparator, rootLength and lexicallyNormal take it for a separator.
    if (flavour_ == PathFlavour::Windows)
        return c == '\\' || c == ':';
    return c == '/';
}

// Paths are UTF-8 on every host, and no byte of a UTF-8 multi-byte character is ever a
// delimiter, so a plain scan from the end is exact. (A code page 949 walk over these bytes
// would take some characters' last byte for a lead byte and swallow a '\' after it.)
// Every clip's path is scanned several times, so it is scanned eight bytes at a time;
// where a byte's place in a number is its place in memory (little-endian hosts), the
// last delimiter of eight is found without a byte loop.
std::size_t PathRules::lastDelimiter(std::string_view path, bool withExtensionMark) const
{
    const bool windows = flavour_ == PathFlavour::Windows;
    std::size_t end = path.size();
    for (; end >= 8; end -= 8) {
        const std::uint64_t word = eightBytes::at(path, end - 8);
        using eightBytes::whereByte;
        const std::uint64_t delimiters = whereByte(word, windows ? '\\' : '/') | (windows ? whereByte(word, ':') : 0) |
                                         (withExtensionMark ? whereByte(word, '.') : 0);
        if (delimiters == 0)
            continue;
        // whereByte leaves only top bits set, so the highest one marks the last match. A match in
        // byte 5 sets bit 47: 16 leading zeros, 63 - 16 = 47, and 47 / 8 = 5.
        if constexpr (std::endian::native == std::endian::little)
            return end - 8 + static_cast<std::size_t>(63 - std::countl_zero(delimiters)) / 8;
        // On other hosts end still lies behind this word, so the byte loop below finds the match
        // among its eight bytes.
        break;
    }
    // Also reads the fewer than eight bytes left at the front of the path.
    for (std::size_t i = end; i-- > 0;)
        if (isDirectoryDelimiter(path[i]) || (withExtensionMark && path[i] == '.'))
            return i;
    return std::string_view::npos;
}

std::size_t PathRules::fileNameStart(std::string_view path) const
{
    const std::size_t last = lastDelimiter(path, false);
    // Without a delimiter the whole path is the name; with one at the very end the name is empty.
    return last == std::string_view::npos ? 0 : last + 1;
}

std::string PathRules::directoryPart(std::string_view path) const
{
    return std::string(path.substr(0, fileNameStart(path)));
}

std::string PathRules::fileName(std::string_view path) const
{
    return std::string(path.substr(fileNameStart(path)));
}

std::string_view PathRules::extensionIn(std::string_view path) const
{
    const std::size_t last = lastDelimiter(path, true);
    // The search stops at a dot or a delimiter, whichever comes last, so `a.b/clip` has no
    // extension. A name such as `.zav` is all extension.
    if (last == std::string_view::npos || path[last] != '.')
        return {};
    return path.substr(last);
}

std::string PathRules::changeExtension(std::string_view path, std::string_view newExtension) const
{
    std::string changed;
    changeExtension(path, newExtension, changed);
    return changed;
}

void PathRules::changeExtension(std::string_view path, std::string_view newExtension, std::string& into) const
{
    // The extension includes its dot, so newExtension must bring its own. Neither argument may
    // view into's text, which reserve can move.
    const std::string_view kept = path.substr(0, path.size() - extensionIn(path).size());
    into.reserve(kept.size() + newExtension.size());
    into.assign(kept).append(newExtension);
}

std::string_view PathRules::baseNameIn(std::string_view path) const
{
    const std::string_view name = path.substr(fileNameStart(path));
    return name.substr(0, name.size() - extensionIn(name).size());
}

std::string PathRules::withSeparator(std::string_view folder) const
{
    std::string prefix(folder);
    // A Windows path may end in '/' as well: the system takes it for a separator.
    if (prefix.empty() || isDirectoryDelimiter(prefix.back()) || prefix.back() == '/')
        return prefix;
    prefix += flavour_ == PathFlavour::Windows ? '\\' : '/';
    return prefix;
}

std::string PathRules::withoutSeparator(std::string_view path) const
{
    const std::size_t root = rootLength(path);
    std::size_t end = path.size();
    while (end > root && isSeparator(path[end - 1]))
        --end;
    return std::string(path.substr(0, end));
}

std::size_t PathRules::rootLength(std::string_view path) const
{
    if (flavour_ == PathFlavour::Posix)
        return !path.empty() && isSeparator(path[0]) ? 1 : 0;
    std::size_t at = 0;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // \\server\share\ and \\?\C:\ end after their second part.
        at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !isSeparator(path[at]))
                ++at;
            if (at < path.size())
                ++at;
        }
        return at;
    }
    if (path.size() >= 2 && path[1] == ':')
        at = 2;
    return at < path.size() && isSeparator(path[at]) ? at + 1 : at;
}

std::string PathRules::lexicallyNormal(std::string_view path) const
{
    const char separator = flavour_ == PathFlavour::Windows ? '\\' : '/';
    const std::size_t root = rootLength(path);
    std::vector<std::string_view> parts;
    std::size_t climbs = 0; // the ".." a relative path starts with
    for (std::size_t at = root; at < path.size();) {
        std::size_t end = at;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const std::string_view part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            else if (root == 0)
                ++climbs;
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string normal(path.substr(0, root));
    if (flavour_ == PathFlavour::Windows)
        std::replace(normal.begin(), normal.end(), '/', '\\');
    for (std::size_t i = 0; i < climbs; ++i)
        normal.append("..").push_back(separator);
    for (const std::string_view part : parts)
        normal.append(part).push_back(separator);
    if (normal.size() > root && (path.empty() || !isSeparator(path.back())))
        normal.pop_back();
    return normal.empty() ? std::string(path.empty() ? "" : ".") : normal;
}

std::string foldAsciiCase(std::string_view text)
{
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), foldAsciiLetter);
    return folded;
}

bool sameButForAsciiCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first: equal reads as many characters from b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return foldAsciiLetter(x) == foldAsciiLetter(y); });
}

bool PathRules::needsZavName(std::string_view clip) const
{
    return !sameButForAsciiCase(extensionIn(clip), ZavExtension);
}

bool PathRules::namesAHeader(std::string_view path) const
{
    return sameButForAsciiCase(extensionIn(path), HeaderExtension);
}

bool isClipExtension(std::string_view extension)
{
    return std::any_of(std::begin(ClipExtensions), std::end(ClipExtensions),
                       [extension](std::string_view clip) { return sameButForAsciiCase(extension, clip); });
}

std::string clipExtensionsJoined(std::string_view before, std::string_view between, std::string_view beforeLast)
{
    std::string joined;
    const std::size_t count = std::size(ClipExtensions);
    for (std::size_t i = 0; i < count; ++i) {
        // beforeLast stands before the final item even when there are only two. With ", " and " or
        // ", three items read `a, b or c`.
        if (i > 0)
            joined += i + 1 == count ? beforeLast : between;
        joined += before;
        joined += ClipExtensions[i];
    }
    return joined;
}

} // namespace zav
