#pragma once
// The naming rules that tie a clip to its ZAV name, its header and its title, and a
// header to its companion clip. Paths are scanned from the end for the last
// delimiter: a directory delimiter or the extension mark '.'.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PathFlavour.h"

namespace zav {

using platform::PathFlavour;

class PathRules {
  public:
    explicit PathRules(PathFlavour flavour) : flavour_(flavour) {}
    static PathRules host() { return PathRules(platform::hostPathFlavour()); }

    // Where the file name begins: just after the last directory delimiter, or 0.
    std::size_t fileNameStart(std::string_view path) const;
    // Everything up to and including the last directory delimiter.
    std::string directoryPart(std::string_view path) const;
    // What follows the last directory delimiter.
    std::string fileName(std::string_view path) const;
    // From the last '.' to the end, when that '.' is the last delimiter of all; else empty.
    std::string extension(std::string_view path) const { return std::string(extensionIn(path)); }
    // The same, as a view into `path`: for names met by the thousand in a folder listing.
    std::string_view extensionIn(std::string_view path) const;
    // Drops the extension, if any, and appends `newExtension` (which may be empty).
    std::string changeExtension(std::string_view path, std::string_view newExtension) const;
    // The same, written over `into` (which `path` must not view): a run builds two such
    // paths for every clip, in strings that keep their room from clip to clip.
    void changeExtension(std::string_view path, std::string_view newExtension, std::string& into) const;
    // The file name without its extension.
    std::string baseName(std::string_view path) const { return std::string(baseNameIn(path)); }
    // The same, as a view into `path`: every clip's title is made from it.
    std::string_view baseNameIn(std::string_view path) const;
    // A folder's path made ready to have a file name appended: with the host's separator
    // added unless it already ends in a directory delimiter (or is empty).
    std::string withSeparator(std::string_view folder) const;
    // The path without the directory delimiters it ends in, but for those of its root
    // ("a/b/" is "a/b", "/" and "C:\\" stay as they are).
    std::string withoutSeparator(std::string_view path) const;
    // The path as its text alone reads it: "." and empty parts dropped and "name/.."
    // taken away ("/a/./b/../c//" is "/a/c/"), a ".." kept only where a relative path
    // climbs above its start; a trailing delimiter stays. Links are not looked at.
    std::string lexicallyNormal(std::string_view path) const;

    std::string zavNameOf(std::string_view clip) const { return changeExtension(clip, ZavExtension); }
    std::string headerPathOf(std::string_view clip) const { return changeExtension(clip, HeaderExtension); }
    void zavNameOf(std::string_view clip, std::string& into) const { changeExtension(clip, ZavExtension, into); }
    void headerPathOf(std::string_view clip, std::string& into) const { changeExtension(clip, HeaderExtension, into); }
    std::string companionClipOf(std::string_view header) const { return changeExtension(header, ZavExtension); }
    // Whether a clip must be renamed to get its ZAV name: its extension, whatever its
    // ASCII case, is not ".zav".
    bool needsZavName(std::string_view clip) const;
    // Whether the name (or path) is a header's, whatever its ASCII case.
    bool namesAHeader(std::string_view path) const;

    static constexpr std::string_view ZavExtension = ".zav";
    static constexpr std::string_view HeaderExtension = ".zav_hdr";

  private:
    // How long the root of `path` is: "/", "C:\", "\\server\share\", or 0 for a relative path.
    std::size_t rootLength(std::string_view path) const;
    // Position of the last delimiter, or npos; with `withExtensionMark` the '.' counts too.
    std::size_t lastDelimiter(std::string_view path, bool withExtensionMark) const;
    bool isDirectoryDelimiter(char c) const;
    bool isSeparator(char c) const;

    PathFlavour flavour_;
};

// Folds the ASCII letters A to Z to lower case and leaves every other byte alone,
// as extension comparisons do.
constexpr char foldAsciiLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string foldAsciiCase(std::string_view text);
// Whether the two are the same once folded, without making folded copies.
bool sameButForAsciiCase(std::string_view a, std::string_view b);

// The same for eight bytes at once, packed in a number: a byte gets 0x20 added where its
// value lies from 'A' to 'Z', found for all eight together. For hashing and comparing
// long names without a byte loop.
constexpr std::uint64_t foldAsciiCaseOfWord(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t low = word & (0x7F * ones);
    const std::uint64_t fromA = low + (0x80 - 'A') * ones;
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * ones;
    const std::uint64_t upper = fromA & ~pastZ & ~word & (0x80 * ones);
    return word | (upper >> 2);
}

// The extensions of the clips the program takes, as they compare: ".zav" and those it
// renames to ".zav".
inline constexpr std::string_view ClipExtensions[] = {PathRules::ZavExtension, ".k3g", ".3gp", ".mp4"};

// Whether `extension` (with its dot) is one of ClipExtensions, whatever its ASCII case.
bool isClipExtension(std::string_view extension);

// ClipExtensions written out, each after `before`, joined by `between` and the last by
// `beforeLast`: ".zav, .k3g, .3gp or .mp4", or a dialog's patterns "*.zav;*.k3g;*.3gp;*.mp4".
std::string clipExtensionsJoined(std::string_view before, std::string_view between, std::string_view beforeLast);

} // namespace zav
