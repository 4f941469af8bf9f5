// Each step looks at the file first and acts only on what the run left there.
#include "header/UndoRun.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>

#include "base/PathRules.h"
#include "header/FolderTurn.h"
#include "header/Reservations.h"

namespace zav {
namespace {

using platform::FileServices;
using platform::FileStatus;
using platform::Links;
using platform::OpenMode;
using platform::PathKind;

UndoStepResult taken()
{
    return {UndoStep::Taken, UndoSkip::None, {}};
}

UndoStepResult skipped(UndoSkip why, std::error_code error = {})
{
    return {UndoStep::Skipped, error ? UndoSkip::SystemError : why, error};
}

std::string bytesOf(const HeaderBytes& header)
{
    return {reinterpret_cast<const char*>(header.data()), header.size()};
}

// What stands at the header's name, when it is no plain file of one name.
std::optional<UndoStepResult> notAPlainHeader(const FileStatus& header)
{
    if (header.Error)
        return skipped(UndoSkip::SystemError, header.Error);
    if (header.Kind == PathKind::Link)
        return skipped(UndoSkip::HeaderIsLink);
    if (header.Kind != PathKind::File)
        return skipped(UndoSkip::HeaderReplaced);
    if (header.LinkCount != 1)
        return skipped(UndoSkip::HeaderHasOtherLinks);
    return std::nullopt;
}

// A header the run created goes when it holds what the run wrote, or the start of it (a
// run stopped before its write ended).
UndoStepResult removeNewHeader(const JournalClip& clip, UndoMode mode, FileServices& files)
{
    const FileStatus header = files.statusOf(clip.HeaderPath, Links::DontFollow);
    if (header.Kind == PathKind::Missing && !header.Error)
        return {};
    if (const auto refused = notAPlainHeader(header))
        return *refused;
    std::string bytes;
    if (header.Size > THeaderRecord::Size)
        return skipped(UndoSkip::HeaderChanged);
    if (const std::error_code error = readHeaderStart(files, clip.HeaderPath, header, bytes))
        return skipped(UndoSkip::SystemError, error);
    if (!bytesOf(clip.newHeader()).starts_with(bytes) || bytes.size() != header.Size)
        return skipped(UndoSkip::HeaderChanged);
    if (mode == UndoMode::DryRun)
        return taken();
    if (const std::error_code error = files.remove(clip.HeaderPath))
        return skipped(UndoSkip::SystemError, error);
    return taken();
}

// A header the run wrote over gets its old bytes back when it is the same file and holds
// what the run wrote, or the run's bytes up to some point and the old ones after it.
UndoStepResult restoreOldHeader(const JournalClip& clip, UndoMode mode, FileServices& files)
{
    const FileStatus header = files.statusOf(clip.HeaderPath, Links::DontFollow);
    if (header.Kind == PathKind::Missing && !header.Error)
        return skipped(UndoSkip::HeaderGone);
    if (const auto refused = notAPlainHeader(header))
        return *refused;
    // Where identities do not last (a card through FUSE, remounted), the bytes decide.
    if (clip.IdentityLasts && !(header.Identity == clip.OldHeaderIdentity))
        return skipped(UndoSkip::HeaderReplaced);
    std::string bytes;
    if (const std::error_code error = readHeaderStart(files, clip.HeaderPath, header, bytes))
        return skipped(UndoSkip::SystemError, error);
    if (bytes == clip.OldHeader && header.Size == clip.OldHeaderSize)
        return {};
    const std::string written = bytesOf(clip.newHeader());
    if (clip.OldHeader.size() < written.size() || header.Size != clip.OldHeaderSize) {
        // The run made a short file a whole header: the old one cannot be put back in place.
        const bool runsBytes = bytes == written && header.Size == written.size();
        return skipped(runsBytes ? UndoSkip::HeaderWasShorter : UndoSkip::HeaderChanged);
    }
    const std::size_t same = static_cast<std::size_t>(
        std::mismatch(bytes.begin(), bytes.end(), written.begin(), written.end()).first - bytes.begin());
    if (bytes.size() != written.size() || bytes.compare(same, std::string::npos, clip.OldHeader, same) != 0)
        return skipped(UndoSkip::HeaderChanged);
    if (mode == UndoMode::DryRun)
        return taken();

    std::error_code error;
    platform::OpenFile file(files, clip.HeaderPath, OpenMode::ExistingForWrite, error);
    if (error)
        return skipped(UndoSkip::SystemError, error);
    const FileStatus opened = file.status();
    if (opened.Error)
        return skipped(UndoSkip::SystemError, opened.Error);
    if (!(opened.Identity == header.Identity) || opened.LinkCount != 1)
        return skipped(UndoSkip::HeaderReplaced);
    const std::size_t put = file.write(clip.OldHeader.data(), clip.OldHeader.size(), error);
    if (!error && put != clip.OldHeader.size())
        error = std::make_error_code(std::errc::no_space_on_device);
    if (!error)
        error = file.flush();
    const std::error_code closed = file.close();
    if (!error)
        error = closed;
    return error ? skipped(UndoSkip::SystemError, error) : taken();
}

// Where identities do not last (FAT and exFAT through FUSE), a time is first seen as the
// driver holds it, to the nanosecond, and later as the card keeps it (FAT: to two
// seconds): times that near are the same.
bool sameTime(std::int64_t seen, std::int64_t journaled, bool identityLasts)
{
    constexpr std::int64_t fatStep = 2'000'000'000;
    return identityLasts ? seen == journaled : (seen > journaled ? seen - journaled : journaled - seen) <= fatStep;
}

// The same file (or link) as the run found, of the same time and size (through a link,
// the size of what it leads to).
bool isTheClip(FileServices& files, const std::string& path, const FileStatus& status, const JournalClip& clip)
{
    // Where identities do not last, a clip is known by its size and time, which the
    // journal then always holds.
    if (status.Error || (status.Kind != PathKind::File && status.Kind != PathKind::Link) ||
        (clip.IdentityLasts && !(status.Identity == clip.ClipIdentity)) ||
        (clip.Measured && !sameTime(status.ModifiedTime, clip.ClipModified, clip.IdentityLasts)))
        return false;
    const std::uint64_t size = status.Kind == PathKind::Link ? files.statusOf(path, Links::Follow).Size : status.Size;
    return size == clip.ClipSize;
}

// A clip the journal holds only by its identity was measured by the run for its header:
// a whole header of the run's making for this name says the size; without one (the run
// stopped before writing it), the clip itself does, found by its identity. Found
// nowhere, the size stays unknown and nothing the run made is taken for its.
JournalClip withTheSizeTheRunMeasured(JournalClip clip, FileServices& files)
{
    const FileStatus header = files.statusOf(clip.HeaderPath, Links::DontFollow);
    std::string bytes;
    if (header.Kind == PathKind::File && header.Size == THeaderRecord::Size &&
        !readHeaderStart(files, clip.HeaderPath, header, bytes) && bytes.size() == THeaderRecord::Size) {
        std::array<std::uint8_t, THeaderRecord::ReadSize> first{};
        std::copy_n(bytes.begin(), first.size(), first.begin());
        clip.ClipSize = static_cast<std::uint32_t>(readHeader(first).RecordedSize - THeaderRecord::Size);
        if (bytesOf(clip.newHeader()) == bytes)
            return clip;
    }
    clip.ClipSize = std::numeric_limits<std::uint64_t>::max();
    for (const std::string* path : {&clip.ZavPath, &clip.ListedPath}) {
        const FileStatus status = files.statusOf(*path, Links::DontFollow);
        if (status.Kind == PathKind::File && status.Identity == clip.ClipIdentity) {
            clip.ClipSize = status.Size;
            break;
        }
    }
    return clip;
}

UndoStepResult removeReservation(const std::string& path, UndoMode mode, FileServices& files)
{
    if (mode == UndoMode::DryRun)
        return taken();
    const std::error_code error = files.remove(path);
    return error ? skipped(UndoSkip::SystemError, error) : taken();
}

UndoStepResult renameBack(const JournalClip& clip, std::int64_t runStarted, UndoMode mode, FileServices& files)
{
    if (!clip.renames())
        return {};
    // Still under its old name: the run never renamed it, but may have reserved its ZAV name.
    const FileStatus atListed = files.statusOf(clip.ListedPath, Links::DontFollow);
    if (isTheClip(files, clip.ListedPath, atListed, clip)) {
        const FileStatus atZav = files.statusOf(clip.ZavPath, Links::DontFollow);
        return isAReservation(atZav, runStarted) ? removeReservation(clip.ZavPath, mode, files) : UndoStepResult{};
    }
    const FileStatus atZav = files.statusOf(clip.ZavPath, Links::DontFollow);
    if (atZav.Error)
        return skipped(UndoSkip::SystemError, atZav.Error);
    if (atZav.Kind == PathKind::Missing)
        return skipped(UndoSkip::ClipGone);
    if (!isTheClip(files, clip.ZavPath, atZav, clip))
        return skipped(UndoSkip::ClipChanged);
    if (atListed.Error)
        return skipped(UndoSkip::SystemError, atListed.Error);
    if (atListed.Kind != PathKind::Missing && !isAReservation(atListed, runStarted))
        return skipped(UndoSkip::OldNameTaken);
    if (mode == UndoMode::DryRun)
        return taken();
    // An earlier undo's reservation of the old name, left when it was killed, goes first.
    if (atListed.Kind != PathKind::Missing)
        if (const std::error_code error = files.remove(clip.ListedPath))
            return skipped(UndoSkip::SystemError, error);
    if (const std::error_code error = files.renameNoReplace(clip.ZavPath, clip.ListedPath))
        return error == std::errc::file_exists ? skipped(UndoSkip::OldNameTaken)
                                               : skipped(UndoSkip::SystemError, error);
    return taken();
}

// The clip's `folder`, at the run's path, is the one the run worked in: its identity,
// where it lasts; elsewhere each clip and header is looked at by the other rules.
bool isTheRunsFolder(FileServices& files, const JournalClip& clip, const std::string& folder)
{
    if (!clip.IdentityLasts || clip.FolderIdentity.Node == 0)
        return true;
    const FileStatus found = files.statusOf(folder, Links::Follow);
    return found.Kind == PathKind::Missing || found.Identity == clip.FolderIdentity;
}

// A header is acted on only beside the run's own clip, under either of its names.
bool theRunsClipIsThere(FileServices& files, const JournalClip& clip)
{
    for (const std::string* path : {&clip.ZavPath, &clip.ListedPath})
        if (isTheClip(files, *path, files.statusOf(*path, Links::DontFollow), clip))
            return true;
    return false;
}

// A folder's steps are taken in the folder's turn, as a run takes each clip's steps, so
// that undo and a run never act on one clip at once; when undo moves on to another folder,
// or lets in a run that waits for this one, what it changed there is synced, and a failed
// sync marks the folder's clips.
class UndoTurns {
  public:
    UndoTurns(FileServices& files, std::vector<ClipUndo>& results, platform::FolderWait wait)
        : turn_(files), results_(results), wait_(std::move(wait))
    {
    }

    // False when undo gave up waiting for the folder.
    bool enter(const std::string& folder)
    {
        if (folder != folder_ || turn_.othersWait()) {
            settle(); // another run waits: it goes first, and undo comes back after it
            folder_ = folder;
            first_ = results_.size();
        }
        return turn_.take(folder, wait_);
    }

    void settle()
    {
        for (const auto& [folder, synced] : turn_.settle())
            for (std::size_t i = first_; i < results_.size(); ++i)
                if (results_[i].Header.Step == UndoStep::Taken || results_[i].Rename.Step == UndoStep::Taken)
                    results_[i].SyncError = synced;
    }

  private:
    FolderTurn turn_;
    std::vector<ClipUndo>& results_;
    std::string folder_;
    std::size_t first_ = 0; // the folder's first result
    platform::FolderWait wait_;
};

// The header goes first, as make wrote it last; but a clip that stays a ZAV clip keeps
// its header, and a header is touched only beside the run's own clip.
UndoStepResult headerStep(const JournalClip& clip, std::int64_t runStarted, UndoMode mode, FileServices& files)
{
    if (renameBack(clip, runStarted, UndoMode::DryRun, files).Step == UndoStep::Skipped)
        return skipped(UndoSkip::ClipStaysRenamed);
    const FileStatus header = files.statusOf(clip.HeaderPath, Links::DontFollow);
    if (header.Kind != PathKind::Missing && !theRunsClipIsThere(files, clip))
        return skipped(UndoSkip::ClipChanged);
    return clip.HeaderExisted ? restoreOldHeader(clip, mode, files) : removeNewHeader(clip, mode, files);
}

} // namespace

std::vector<ClipUndo> undoRun(const JournalRun& run, UndoMode mode, FileServices& files, const UndoEvents& events)
{
    std::set<std::string> folderChecked; // folders found to be the run's
    std::vector<ClipUndo> results;
    results.reserve(run.Clips.size());
    bool stopped = false;
    const auto goesOn = [&] {
        stopped = stopped || (events.GoOn && !events.GoOn(results.size()));
        return !stopped;
    };
    // Backwards: the last change first, as each was made on what the earlier ones left.
    UndoTurns turns(files, results, {events.Waiting, goesOn});
    for (auto journaled = run.Clips.rbegin(); journaled != run.Clips.rend(); ++journaled) {
        if (!goesOn())
            break;
        const std::string folder = PathRules::host().directoryPart(journaled->ZavPath);
        if (mode == UndoMode::Write && !turns.enter(folder))
            break;
        std::optional<JournalClip> measured;
        if (!journaled->Measured)
            measured = withTheSizeTheRunMeasured(*journaled, files);
        const JournalClip* const clip = measured ? &*measured : &*journaled;
        ClipUndo& result = results.emplace_back();
        result.ListedPath = clip->ListedPath;
        result.ZavPath = clip->ZavPath;
        result.HeaderPath = clip->HeaderPath;
        result.HeaderWasNew = !clip->HeaderExisted;
        if (!folderChecked.count(folder) && !isTheRunsFolder(files, *clip, folder)) {
            result.Header = skipped(UndoSkip::FolderReplaced);
            result.Rename = clip->renames() ? skipped(UndoSkip::FolderReplaced) : UndoStepResult{};
            continue;
        }
        folderChecked.insert(folder);
        result.Header = headerStep(*clip, run.Started, mode, files);
        result.Rename = renameBack(*clip, run.Started, mode, files);
    }
    turns.settle();
    return results;
}

UndoCounts countsOf(const std::vector<ClipUndo>& clips)
{
    UndoCounts counts;
    for (const ClipUndo& clip : clips)
        ++(clip.skipped() ? counts.Skipped : clip.takenBack() ? counts.TakenBack : counts.NothingToDo);
    return counts;
}

} // namespace zav
