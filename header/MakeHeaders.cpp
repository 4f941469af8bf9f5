// Header generation: one clip at a time. Everything that can be checked is checked
// before the clip is renamed, the same way in a dry run as in a real one; the header
// records the clip's size as it is when the header is written, not as it was listed.
#include "header/MakeHeaders.h"

#include "base/FileSizeOf.h"
#include "header/ClipTitle.h"
#include "header/HeaderRecord.h"

namespace zav {
namespace {

using platform::ExclusiveSize;
using platform::FileStatus;
using platform::PathKind;

HeaderOutcome fail(HeaderResult& result, HeaderOutcome outcome, std::error_code error = {})
{
    result.Outcome = outcome;
    result.Error = error;
    return outcome;
}

HeaderOutcome renameFailure(std::error_code error)
{
    if (error == std::errc::file_exists)
        return HeaderOutcome::ZavNameTaken;
    return error == std::errc::no_such_file_or_directory ? HeaderOutcome::ClipMissing : HeaderOutcome::CannotRename;
}

} // namespace

HeaderGeneration::HeaderGeneration(GenerationMode mode, platform::FileServices& files)
    : rules_(PathRules::host()), disk_(generationDiskFor(mode, files)),
      folders_(rules_, [this](const std::string& folder, const std::function<void(std::string_view)>& each) {
          disk_->forEachName(folder, each);
      })
{
}

bool HeaderGeneration::enter(const std::string& clipPath)
{
    return disk_->enterFolder(std::string_view(clipPath).substr(0, rules_.fileNameStart(clipPath)));
}

HeaderResult HeaderGeneration::make(const std::string& clipPath)
{
    HeaderResult result;
    result.ClipPath = clipPath;
    const bool needsRename = rules_.needsZavName(clipPath);
    result.ZavPath = needsRename ? rules_.zavNameOf(clipPath) : clipPath;

    enter(clipPath);
    ExclusiveSize clip;
    const bool renaming = findClip(result, needsRename, clip);
    // The header goes beside the ZAV name the clip was found under.
    result.HeaderPath = rules_.headerPathOf(result.ZavPath);
    if (result.Outcome != HeaderOutcome::Written)
        return result;
    result.ClipSize = static_cast<std::int64_t>(clip.Status.Size);
    if (result.ClipSize >= FirstUnrecordableClipSize) {
        fail(result, HeaderOutcome::ClipTooLarge);
        return result;
    }
    // The ZAV name and the header's are each looked at, and then changed, through one
    // look-up of them.
    const CaseBlindFolders::Name zavName = folders_.nameOf(result.ZavPath);
    if (!checkZavName(result, zavName, renaming))
        return result;
    CaseBlindFolders::Name headerName = folders_.nameOf(result.HeaderPath);
    FileStatus header;
    if (checkHeaderPlace(result, headerName, header))
        writeHeader(result, zavName, headerName, header, renaming);
    return result;
}

// Measures the clip: under its listed name, or, when that is gone, under its ZAV name
// in any case (an earlier run renamed it, or the list names it in another case).
// True when the clip is under its listed name and still needs its ZAV name.
bool HeaderGeneration::findClip(HeaderResult& result, bool needsRename, ExclusiveSize& clip)
{
    clip = disk_->probe(result.ClipPath);
    if (clip.Status.Kind == PathKind::Missing && !clip.Error) {
        // The names on disk first: on a host whose file system ignores case, the ZAV name
        // as we spell it would find the clip too, but not the spelling its header follows.
        std::vector<std::string> candidates =
            needsRename ? folders_.otherCasesOf(result.ZavPath) : folders_.casesOfMissing(result.ZavPath);
        if (needsRename)
            candidates.push_back(result.ZavPath);
        for (const std::string& candidate : candidates) {
            clip = disk_->probe(candidate);
            if (clip.Error || clip.Status.Kind != PathKind::Missing) {
                result.ZavPath = candidate;
                break;
            }
        }
        if (!clip.Error && clip.Status.Kind == PathKind::Missing) {
            fail(result, HeaderOutcome::ClipMissing, std::make_error_code(std::errc::no_such_file_or_directory));
            return false;
        }
        needsRename = false;
    }
    if (clip.Error)
        fail(result, HeaderOutcome::ClipUnmeasurable, clip.Error);
    else if (clip.Status.Kind == PathKind::Directory)
        fail(result, HeaderOutcome::ClipNotAFile, std::make_error_code(std::errc::is_a_directory));
    else if (clip.Status.Kind != PathKind::File)
        fail(result, HeaderOutcome::ClipNotAFile);
    return needsRename;
}

// Names that differ only in case are one name: a ZAV name taken in another case is
// taken, and two clips whose names differ only in case would share one header.
bool HeaderGeneration::checkZavName(HeaderResult& result, const CaseBlindFolders::Name& zavName, bool renaming)
{
    const bool taken = renaming ? folders_.holdsAnyCaseOf(zavName) : !folders_.otherCasesOf(zavName).empty();
    if (taken)
        fail(result, HeaderOutcome::ZavNameTaken, std::make_error_code(std::errc::file_exists));
    return !taken;
}

// Looks at what stands at the header's name (in any case): nothing, or one plain file
// of one name, may take the header; a link, a file of several names or anything else
// is left alone.
bool HeaderGeneration::checkHeaderPlace(HeaderResult& result, CaseBlindFolders::Name& headerName, FileStatus& header)
{
    if (!folders_.holdsAnyCaseOf(headerName))
        return true;
    header = disk_->statusOf(result.HeaderPath);
    if (header.Kind == PathKind::Missing && !header.Error) {
        const std::vector<std::string> others = folders_.casesOfMissing(headerName);
        if (!others.empty()) {
            result.HeaderPath = others.front();
            headerName = folders_.nameOf(result.HeaderPath);
            header = disk_->statusOf(result.HeaderPath);
        }
    }
    if (header.Error)
        fail(result, HeaderOutcome::CannotOpenHeader, header.Error);
    else if (header.Kind == PathKind::Link)
        fail(result, HeaderOutcome::HeaderIsLink);
    else if (header.Kind == PathKind::Directory)
        fail(result, HeaderOutcome::CannotOpenHeader, std::make_error_code(std::errc::is_a_directory));
    else if (header.Kind == PathKind::Other)
        fail(result, HeaderOutcome::CannotOpenHeader);
    else if (header.Kind == PathKind::File && header.LinkCount > 1)
        fail(result, HeaderOutcome::HeaderHasOtherLinks);
    return result.Outcome == HeaderOutcome::Written;
}

// Opens the header before the rename and writes it after, so that a clip is renamed
// only when its header can be had, and gets its old name back when the write fails.
void HeaderGeneration::writeHeader(HeaderResult& result, const CaseBlindFolders::Name& zavName,
                                   const CaseBlindFolders::Name& headerName, const FileStatus& header, bool renaming)
{
    bool creating = header.Kind == PathKind::Missing;
    std::error_code error = disk_->openHeader(result.HeaderPath, header);
    if (creating && error == std::errc::file_exists) {
        // Made since the folder was listed (by a run whose turn came first): one plain
        // file of one name is taken as if it had been there.
        const FileStatus found = disk_->statusOf(result.HeaderPath);
        if (found.Kind == PathKind::File && found.LinkCount == 1) {
            creating = false;
            error = disk_->openHeader(result.HeaderPath, found);
        }
    }
    if (error) {
        fail(result, HeaderOutcome::CannotOpenHeader, error);
        return;
    }
    if (renaming && !renameClip(result, zavName))
        return;
    if (creating)
        folders_.added(headerName);

    // Below 2^32 - 96 the low 32 bits carry the whole size.
    const std::int32_t recordedSize = sizeCutTo32Bits(result.ClipSize);
    const THeaderRecord record = buildHeader(recordedSize, titleBytesOf(rules_, result.ZavPath));
    if ((error = disk_->writeHeader(packHeader(record)))) {
        fail(result, HeaderOutcome::CannotWriteHeader, error);
        if (creating)
            folders_.removed(headerName);
        if (result.Renamed)
            undoRename(result, zavName);
    }
}

bool HeaderGeneration::renameClip(HeaderResult& result, const CaseBlindFolders::Name& zavName)
{
    if (const std::error_code error = disk_->rename(result.ClipPath, result.ZavPath)) {
        disk_->abandonHeader();
        fail(result, renameFailure(error), error);
        return false;
    }
    result.Renamed = true;
    folders_.removed(result.ClipPath);
    folders_.added(zavName);
    return true;
}

void HeaderGeneration::undoRename(HeaderResult& result, const CaseBlindFolders::Name& zavName)
{
    result.UndoError = disk_->rename(result.ZavPath, result.ClipPath);
    if (result.UndoError)
        return;
    result.Renamed = false;
    result.RenameUndone = true;
    folders_.removed(zavName);
    folders_.added(result.ClipPath);
}

void HeaderGeneration::settle(std::span<HeaderResult> made)
{
    const std::map<std::string, std::error_code> unconfirmed = disk_->sync();
    if (unconfirmed.empty())
        return;
    for (HeaderResult& result : made) {
        const auto failed = unconfirmed.find(rules_.directoryPart(result.ClipPath));
        if (result.Outcome == HeaderOutcome::Written && failed != unconfirmed.end())
            fail(result, HeaderOutcome::CannotSync, failed->second);
    }
}

std::vector<HeaderResult> MakeHeaders(const std::vector<TMediaEntry>& entries, GenerationMode mode,
                                      const HeaderMade& headerMade, const GoOn& goOn)
{
    HeaderGeneration run(mode);
    std::vector<HeaderResult> results;
    results.reserve(entries.size());
    for (const TMediaEntry& entry : entries) {
        results.push_back(run.make(entry.Path));
        if (goOn && !goOn(results.size()))
            break;
    }
    run.settle(results);
    if (headerMade)
        for (const HeaderResult& result : results)
            headerMade(result);
    return results;
}

} // namespace zav
