// Header generation: the walk over the Media list, one entry at a time.
#include "header/MakeHeaders.h"

#include <charconv>

#include "header/ClipTitle.h"
#include "header/FileSizeOf.h"
#include "header/GenerationDisk.h"
#include "header/HeaderRecord.h"
#include "header/PathRules.h"

namespace zav {
namespace {

using platform::PathKind;

// The header counts the size + 96 in 32 bits; from here on that sum no longer fits.
constexpr std::int64_t FirstUnrecordableSize = (std::int64_t{1} << 32) - static_cast<std::int64_t>(THeaderRecord::Size);

// The size the list recorded. A text that is not a whole decimal number, or a negative
// one, holds no size a clip can have and counts as unmeasured.
std::int64_t sizeFromText(const std::string& text)
{
    std::int64_t size = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, size);
    if (error != std::errc{} || stop != end || size < 0)
        return UnmeasurableSize;
    return size;
}

HeaderOutcome outcomeForSize(std::int64_t size)
{
    if (size == UnmeasurableSize)
        return HeaderOutcome::ClipUnmeasurable;
    return size >= FirstUnrecordableSize ? HeaderOutcome::ClipTooLarge : HeaderOutcome::Written;
}

std::error_code noClipAt(PathKind kind)
{
    return std::make_error_code(kind == PathKind::Directory ? std::errc::is_a_directory
                                                            : std::errc::no_such_file_or_directory);
}

// Gives the clip its ZAV name. Written when the clip now carries it; otherwise why the
// entry gets no header. A failed rename while the clip is still there means the ZAV
// name belongs to another clip (or cannot be had), and that clip's header must be
// left alone. When the clip is gone but its ZAV name is there, it was renamed by an
// earlier run, and its header is written again.
HeaderOutcome giveZavName(GenerationDisk& disk, bool needsRename, HeaderResult& result)
{
    if (needsRename) {
        const PathKind clipKind = disk.kindOf(result.ClipPath);
        if (clipKind != PathKind::Missing && clipKind != PathKind::File) {
            result.Error = noClipAt(clipKind);
            return HeaderOutcome::ClipMissing;
        }
        if (clipKind == PathKind::File) {
            const std::error_code error = disk.rename(result.ClipPath, result.ZavPath);
            if (!error) {
                result.Renamed = true;
                return HeaderOutcome::Written;
            }
            if (disk.kindOf(result.ClipPath) != PathKind::Missing) {
                result.Error = error;
                return disk.kindOf(result.ZavPath) != PathKind::Missing ? HeaderOutcome::ZavNameTaken
                                                                        : HeaderOutcome::CannotRename;
            }
        }
    }
    const PathKind zavKind = disk.kindOf(result.ZavPath);
    if (zavKind != PathKind::File) {
        result.Error = noClipAt(zavKind);
        return HeaderOutcome::ClipMissing;
    }
    return HeaderOutcome::Written;
}

HeaderResult makeHeader(const TMediaEntry& entry, GenerationDisk& disk, const PathRules& rules)
{
    HeaderResult result;
    result.ClipPath = entry.Path;
    const bool needsRename = foldAsciiCase(rules.extension(entry.Path)) != ".zav";
    result.ZavPath = needsRename ? rules.zavNameOf(entry.Path) : entry.Path;
    result.HeaderPath = rules.headerPathOf(result.ZavPath);
    result.ClipSize = sizeFromText(entry.SizeText);

    // A clip whose size cannot be recorded is left as it is, not renamed.
    result.Outcome = outcomeForSize(result.ClipSize);
    if (result.Outcome == HeaderOutcome::Written)
        result.Outcome = giveZavName(disk, needsRename, result);
    if (result.Outcome != HeaderOutcome::Written)
        return result;

    // Below 2^32 - 96 the low 32 bits carry the whole size.
    const auto recordedSize = static_cast<std::int32_t>(static_cast<std::uint32_t>(result.ClipSize));
    const THeaderRecord record = buildHeader(recordedSize, titleBytesOf(rules, result.ZavPath));
    const HeaderWriting writing = disk.writeHeader(result.HeaderPath, packHeader(record));
    result.Outcome = writing.Outcome;
    result.Error = writing.Error;
    return result;
}

} // namespace

std::vector<HeaderResult> MakeHeaders(const std::vector<TMediaEntry>& entries, GenerationMode mode,
                                      const HeaderMade& headerMade)
{
    const PathRules rules = PathRules::host();
    const std::unique_ptr<GenerationDisk> disk = generationDiskFor(mode);
    std::vector<HeaderResult> results;
    results.reserve(entries.size());
    for (const TMediaEntry& entry : entries) {
        results.push_back(makeHeader(entry, *disk, rules));
        if (headerMade)
            headerMade(results.back());
    }
    return results;
}

} // namespace zav
