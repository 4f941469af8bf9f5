// The path rules, in both flavours: how a path splits into folder, name and extension,
// and the names derived from a clip's path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "base/PathRules.h"

namespace zav::fuzz {
namespace {

// Takes any bytes as a path. "/a/b.mp4" splits into folder "/a/", name "b.mp4", base "b" and
// extension ".mp4"; each delimiter and the dot belong to exactly one part, so joining the parts
// loses nothing.
void checkSplit(const PathRules& rules, std::string_view path)
{
    const std::string folder = rules.directoryPart(path);
    const std::string name = rules.fileName(path);
    const std::string extension = rules.extension(path);
    const std::string base = rules.baseName(path);

    require(folder + name == path, "directory part + file name = path");
    // Covers a path without extension too: an empty extension must not add a dot.
    require(rules.changeExtension(path, extension) == path, "changing the extension to itself changes nothing");
    require(base + extension == name, "base name + extension = file name");
    require(rules.directoryPart(name).empty(), "a file name holds no directory delimiter");
    // Splitting a folder again must leave it whole. A path without a folder gives an empty part,
    // for which both conditions hold as well.
    require(rules.directoryPart(folder) == folder && rules.fileName(folder).empty(),
            "a directory part ends with its delimiter");
    if (!extension.empty()) {
        require(extension[0] == '.', "an extension starts with its mark");
        require(rules.directoryPart(extension).empty(), "an extension holds no directory delimiter");
        require(rules.extension(extension) == extension, "an extension holds no second mark");
    }
}

// The path need not name a real clip; the rules must hold for any text. From "/a/b.mp4" come
// "/a/b.zav" and "/a/b.zav_hdr".
void checkDerivedNames(const PathRules& rules, std::string_view clip)
{
    const std::string zavName = rules.zavNameOf(clip);
    const std::string header = rules.headerPathOf(clip);
    require(rules.extension(zavName) == ".zav", "a ZAV name ends in .zav");
    require(rules.extension(header) == ".zav_hdr", "a header's name ends in .zav_hdr");
    require(rules.directoryPart(zavName) == rules.directoryPart(clip) &&
                rules.directoryPart(header) == rules.directoryPart(clip),
            "derived names stay in the clip's folder");
    require(rules.baseName(zavName) == rules.baseName(clip) && rules.baseName(header) == rules.baseName(clip),
            "derived names keep the clip's base name");
    // Compared with the ZAV name, not the clip, since the header's name no longer tells the clip's
    // own extension.
    require(rules.companionClipOf(header) == zavName, "a clip's header leads back to its ZAV name");
    require(rules.zavNameOf(zavName) == zavName, "a ZAV name is its own ZAV name");
}

// Folding changes only ASCII letters, which are never delimiters, so the path splits in
// the same places after it.
void checkCaseFolding(const PathRules& rules, std::string_view path)
{
    const std::string folded = foldAsciiCase(path);
    require(folded.size() == path.size(), "folding keeps the length");
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool upper = c >= 'A' && c <= 'Z';
        // Both sides are compared as int after the same widening, so bytes of 0x80 and above match
        // themselves whether char is signed or not. 'M' is 77 - 65 + 97 = 109, 'm'.
        require(folded[i] == (upper ? c - 'A' + 'a' : c), "folding lowers A to Z and nothing else");
    }
    require(foldAsciiCase(folded) == folded, "folding twice is folding once");
    require(rules.extension(folded) == foldAsciiCase(rules.extension(path)) &&
                rules.fileName(folded) == foldAsciiCase(rules.fileName(path)),
            "a folded path splits where the path does");
}

// One rules object serves all three checks, so they judge the same path under the same flavour.
void checkFlavour(PathFlavour flavour, std::string_view path)
{
    const PathRules rules(flavour);
    checkSplit(rules, path);
    checkDerivedNames(rules, path);
    checkCaseFolding(rules, path);
}

} // namespace
} // namespace zav::fuzz

// The first byte picks the flavour (even: Windows, odd: POSIX); the rest is the path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no flavour to read, and size - 1 below would wrap to a huge
    // length. A single byte is enough: it tests the empty path.
    if (size == 0)
        return 0;
    const std::string_view path(reinterpret_cast<const char*>(data) + 1, size - 1);
    zav::fuzz::checkFlavour(data[0] % 2 == 0 ? zav::PathFlavour::Windows : zav::PathFlavour::Posix, path);
    return 0;
}
