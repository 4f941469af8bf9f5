// Taking back a run's clips, newest first: each name is looked at once, when a step first
// needs it, and each step acts only on what the run left there.
#include "runs/UndoRun.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

#include "base/PathRules.h"
#include "folders/FolderTurn.h"
#include "generation/Reservations.h"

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

// What stands at a clip's names and at its header's, each looked at once, when a step first
// needs it, and handed to each step after.
struct ClipLook {
    FileStatus Zav;
    std::optional<FileStatus> Listed; // at the clip's old name (its ZAV name, when the run did not rename it)
    FileStatus Header;
    struct HeaderRead {
        std::error_code Error;
        std::string Bytes;
    };
    HeaderRead HeaderStart; // of a plain file at the header's name
};

// The header is looked at through the file itself, opened where it stands (never through
// a link), and its first bytes read at once: every step that touches it needs them.
void lookAtHeader(const JournalClip& clip, ClipLook& look, FileServices& files)
{
    std::error_code error;
    platform::OpenFile header(files, clip.HeaderPath, OpenMode::ReadItself, error);
    if (error == std::errc::no_such_file_or_directory) {
        look.Header.Kind = PathKind::Missing;
        return;
    }
    if (error == std::errc::too_many_symbolic_link_levels || error == std::errc::is_a_directory) {
        // A link, or a folder where folders cannot be read: what stands there, as a look says it.
        look.Header = files.statusOf(clip.HeaderPath, Links::DontFollow);
        return;
    }
    if (error) {
        look.Header.Error = error;
        return;
    }
    look.Header = header.status();
    if (look.Header.Error || look.Header.Kind != PathKind::File)
        return;
    std::string& bytes = look.HeaderStart.Bytes;
    bytes.assign(THeaderRecord::Size, '\0');
    bytes.resize(header.read(bytes.data(), bytes.size(), look.HeaderStart.Error));
}

ClipLook lookAt(const JournalClip& clip, FileServices& files)
{
    ClipLook look;
    look.Zav = files.statusOf(clip.ZavPath, Links::DontFollow);
    if (!clip.renames())
        look.Listed = look.Zav;
    lookAtHeader(clip, look, files);
    return look;
}

// The clip's old name, looked at once when a step needs it.
const FileStatus& listedOf(const JournalClip& clip, ClipLook& look, FileServices& files)
{
    if (!look.Listed)
        look.Listed = files.statusOf(clip.ListedPath, Links::DontFollow);
    return *look.Listed;
}

// A header the run created goes when it holds what the run wrote, or the start of it (a
// run stopped before its write ended).
UndoStepResult removeNewHeader(const JournalClip& clip, ClipLook& look, UndoMode mode, FileServices& files)
{
    const FileStatus& header = look.Header;
    if (header.Kind == PathKind::Missing && !header.Error)
        return {};
    if (const auto refused = notAPlainHeader(header))
        return *refused;
    if (header.Size > THeaderRecord::Size)
        return skipped(UndoSkip::HeaderChanged);
    const ClipLook::HeaderRead& start = look.HeaderStart;
    if (start.Error)
        return skipped(UndoSkip::SystemError, start.Error);
    if (!bytesOf(clip.newHeader()).starts_with(start.Bytes) || start.Bytes.size() != header.Size)
        return skipped(UndoSkip::HeaderChanged);
    if (mode == UndoMode::DryRun)
        return taken();
    if (const std::error_code error = files.remove(clip.HeaderPath))
        return skipped(UndoSkip::SystemError, error);
    return taken();
}

// Why the old bytes of a header the run wrote over cannot go back, or that they need not
// (they are there); none when they go back: the header is the same file and holds what
// the run wrote, or the run's bytes up to some point and the old ones after it.
std::optional<UndoStepResult> oldBytesRefused(const JournalClip& clip, const ClipLook& look)
{
    const FileStatus& header = look.Header;
    if (header.Kind == PathKind::Missing && !header.Error)
        return skipped(UndoSkip::HeaderGone);
    if (const auto refused = notAPlainHeader(header))
        return refused;
    // Where identities do not last (a card through FUSE, remounted), the bytes decide.
    if (clip.IdentityEndures && !(header.Identity == clip.OldHeaderIdentity))
        return skipped(UndoSkip::HeaderReplaced);
    const ClipLook::HeaderRead& start = look.HeaderStart;
    if (start.Error)
        return skipped(UndoSkip::SystemError, start.Error);
    const std::string& bytes = start.Bytes;
    if (bytes == clip.OldHeader && header.Size == clip.OldHeaderSize)
        return UndoStepResult{};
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
    return std::nullopt;
}

// Writes the old bytes into the header file that was looked at, and into no other.
UndoStepResult putBackOldBytes(const JournalClip& clip, const FileStatus& header, FileServices& files)
{
    std::error_code error;
    platform::OpenFile file(files, clip.HeaderPath, OpenMode::ExistingForWrite, error);
    if (error)
        return skipped(UndoSkip::SystemError, error);
    const FileStatus opened = file.status();
    if (opened.Error)
        return skipped(UndoSkip::SystemError, opened.Error);
    if (!(opened.Identity == header.Identity) || opened.LinkCount != 1)
        return skipped(UndoSkip::HeaderReplaced);
    error = file.writeAll(clip.OldHeader.data(), clip.OldHeader.size());
    if (!error)
        error = file.flush();
    const std::error_code closed = file.close();
    if (!error)
        error = closed;
    return error ? skipped(UndoSkip::SystemError, error) : taken();
}

UndoStepResult restoreOldHeader(const JournalClip& clip, ClipLook& look, UndoMode mode, FileServices& files)
{
    if (const auto refused = oldBytesRefused(clip, look))
        return *refused;
    return mode == UndoMode::DryRun ? taken() : putBackOldBytes(clip, look.Header, files);
}

// Where identities do not last (FAT and exFAT through FUSE), a time is first seen as the
// driver holds it, to the nanosecond, and later as the card keeps it (FAT: to two
// seconds): times that near are the same.
bool sameTime(std::int64_t seen, std::int64_t journaled, bool identityEndures)
{
    constexpr std::int64_t fatStep = 2'000'000'000;
    return identityEndures ? seen == journaled : (seen > journaled ? seen - journaled : journaled - seen) <= fatStep;
}

// The same file (or link) as the run found, of the same time and size (through a link,
// the size of what it leads to).
bool isTheClip(FileServices& files, const std::string& path, const FileStatus& status, const JournalClip& clip)
{
    // Where identities do not last, a clip is known by its size and time, which the
    // journal then always holds.
    if (status.Error || (status.Kind != PathKind::File && status.Kind != PathKind::Link) ||
        (clip.IdentityEndures && !(status.Identity == clip.ClipIdentity)) ||
        (clip.Measured && !sameTime(status.ModifiedTime, clip.ClipModified, clip.IdentityEndures)))
        return false;
    const std::uint64_t size = status.Kind == PathKind::Link ? files.statusOf(path, Links::Follow).Size : status.Size;
    return size == clip.ClipSize;
}

// A clip the journal holds only by its identity was measured by the run for its header:
// a whole header of the run's making for this name says the size; without one (the run
// stopped before writing it), the clip itself does, found by its identity. Found
// nowhere, the size stays unknown and nothing the run made is taken for its.
JournalClip withTheSizeTheRunMeasured(JournalClip clip, ClipLook& look, FileServices& files)
{
    if (look.Header.Kind == PathKind::File && look.Header.Size == THeaderRecord::Size) {
        const ClipLook::HeaderRead& start = look.HeaderStart;
        if (!start.Error && start.Bytes.size() == THeaderRecord::Size) {
            std::array<std::uint8_t, THeaderRecord::ReadSize> first{};
            std::copy_n(start.Bytes.begin(), first.size(), first.begin());
            clip.ClipSize = static_cast<std::uint32_t>(readHeader(first).RecordedSize - THeaderRecord::Size);
            if (bytesOf(clip.newHeader()) == start.Bytes)
                return clip;
        }
    }
    clip.ClipSize = std::numeric_limits<std::uint64_t>::max();
    const FileStatus& listed = listedOf(clip, look, files);
    for (const FileStatus* status : {&std::as_const(look.Zav), &listed}) {
        if (status->Kind == PathKind::File && status->Identity == clip.ClipIdentity) {
            clip.ClipSize = status->Size;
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

// The clip is under its ZAV name, and its old name is taken (in a dry run, may be): by the
// clip itself (a rename killed half way left it both names: it never moved), by an empty
// file an earlier undo reserved it with and was killed, which goes, or by another file.
UndoStepResult whereTheOldNameIsTaken(const JournalClip& clip, ClipLook& look, std::int64_t runStarted, UndoMode mode,
                                      FileServices& files)
{
    const FileStatus& atListed = listedOf(clip, look, files);
    if (isTheClip(files, clip.ListedPath, atListed, clip))
        return {};
    if (atListed.Error)
        return skipped(UndoSkip::SystemError, atListed.Error);
    if (atListed.Kind != PathKind::Missing && !isAReservation(atListed, runStarted))
        return skipped(UndoSkip::OldNameTaken);
    if (mode == UndoMode::DryRun)
        return taken();
    if (atListed.Kind != PathKind::Missing)
        if (const std::error_code error = files.remove(clip.ListedPath))
            return skipped(UndoSkip::SystemError, error);
    if (const std::error_code error = files.renameNoReplace(clip.ZavPath, clip.ListedPath))
        return error == std::errc::file_exists ? skipped(UndoSkip::OldNameTaken)
                                               : skipped(UndoSkip::SystemError, error);
    return taken();
}

// A clip found under its ZAV name gets its old name back by a rename that never replaces,
// which says at once whether the old name is taken: only then (and in a dry run, which
// renames nothing) is the old name looked at.
UndoStepResult renameBack(const JournalClip& clip, ClipLook& look, std::int64_t runStarted, UndoMode mode,
                          FileServices& files)
{
    if (!clip.renames())
        return {};
    const FileStatus& atZav = look.Zav;
    if (isTheClip(files, clip.ZavPath, atZav, clip)) {
        if (mode == UndoMode::Write) {
            const std::error_code error = files.renameNoReplace(clip.ZavPath, clip.ListedPath);
            if (!error)
                return taken();
            if (error != std::errc::file_exists)
                return skipped(UndoSkip::SystemError, error);
        }
        return whereTheOldNameIsTaken(clip, look, runStarted, mode, files);
    }
    // Still under its old name: the run never renamed it, but may have reserved its ZAV name.
    if (isTheClip(files, clip.ListedPath, listedOf(clip, look, files), clip))
        return isAReservation(atZav, runStarted) ? removeReservation(clip.ZavPath, mode, files) : UndoStepResult{};
    if (atZav.Error)
        return skipped(UndoSkip::SystemError, atZav.Error);
    if (atZav.Kind == PathKind::Missing)
        return skipped(UndoSkip::ClipGone);
    return skipped(UndoSkip::ClipChanged);
}

// The clip's `folder`, at the run's path, is the one the run worked in: its identity,
// where it lasts; elsewhere each clip and header is looked at by the other rules.
bool isTheRunsFolder(FileServices& files, const JournalClip& clip, const std::string& folder)
{
    if (!clip.IdentityEndures || clip.FolderIdentity.Node == 0)
        return true;
    const FileStatus found = files.statusOf(folder, Links::Follow);
    return found.Kind == PathKind::Missing || found.Identity == clip.FolderIdentity;
}

// A header is acted on only beside the run's own clip, under either of its names.
bool theRunsClipIsThere(FileServices& files, const JournalClip& clip, ClipLook& look)
{
    return isTheClip(files, clip.ZavPath, look.Zav, clip) ||
           isTheClip(files, clip.ListedPath, listedOf(clip, look, files), clip);
}

// A folder's steps are taken in the folder's turn, as a run takes each clip's steps, so
// that undo and a run never act on one clip at once; when undo moves on to another folder,
// lets in a run that waits for this one, or has many results in hand, what it changed is
// synced, a failed sync marks the clips it changed, and their results are handed out.
class UndoTurns {
  public:
    UndoTurns(FileServices& files, const std::function<void(const ClipUndo&)>& done, platform::FolderWait wait)
        : files_(files), turn_(files), done_(done), wait_(std::move(wait))
    {
    }

    // False when undo gave up waiting for the folder.
    bool enter(const std::string& folder)
    {
        // Another run waiting for this folder goes first, and undo comes back after it.
        if (folder != folder_ || turn_.othersWait() || pending_.size() >= settleBatch)
            settle();
        if (folder != folder_)
            anchorIn(folder);
        folder_ = folder;
        return turn_.take(folder, wait_);
    }

    // A result is handed out once what undo did for it is on the medium.
    ClipUndo& add(ClipUndo result) { return pending_.emplace_back(std::move(result)); }

    void settle()
    {
        for (const auto& [folder, synced] : turn_.settle())
            for (ClipUndo& result : pending_)
                if (result.Header.Step == UndoStep::Taken || result.Rename.Step == UndoStep::Taken)
                    result.SyncError = synced;
        for (const ClipUndo& result : pending_)
            if (done_)
                done_(result);
        pending_.clear();
    }

  private:
    // The folder's files are reached through the folder held open, as make reaches them,
    // not by walking each whole path again.
    void anchorIn(const std::string& folder)
    {
        anchor_.reset();
        std::error_code error;
        opened_ = std::make_unique<platform::OpenFolder>(files_, folder, error);
        if (!error)
            anchor_ = std::make_unique<platform::FolderAnchor>(files_, folder, *opened_);
    }

    // As make settles: often enough that results come and memory stays small.
    static constexpr std::size_t settleBatch = 2048;
    FileServices& files_;
    std::unique_ptr<platform::OpenFolder> opened_;
    std::unique_ptr<platform::FolderAnchor> anchor_;
    FolderTurn turn_;
    const std::function<void(const ClipUndo&)>& done_;
    std::vector<ClipUndo> pending_;
    std::string folder_;
    platform::FolderWait wait_;
};

// A header is touched only beside the run's own clip, under either of its names.
UndoStepResult headerStep(const JournalClip& clip, ClipLook& look, UndoMode mode, FileServices& files)
{
    if (look.Header.Kind != PathKind::Missing && !theRunsClipIsThere(files, clip, look))
        return skipped(UndoSkip::ClipChanged);
    return clip.HeaderExisted ? restoreOldHeader(clip, look, mode, files) : removeNewHeader(clip, look, mode, files);
}

ClipUndo undoOf(const JournalClip& clip)
{
    ClipUndo undo;
    undo.ListedPath = clip.ListedPath;
    undo.ZavPath = clip.ZavPath;
    undo.HeaderPath = clip.HeaderPath;
    undo.HeaderWasNew = !clip.HeaderExisted;
    return undo;
}

// A clip's steps, each name looked at once. `headerNotMade`: the header this line would
// have made was not made by it, and stays.
void takeBackClip(const JournalClip& journaled, bool headerNotMade, std::int64_t runStarted, UndoMode mode,
                  FileServices& files, ClipUndo& result)
{
    ClipLook look = lookAt(journaled, files);
    std::optional<JournalClip> measured;
    if (!journaled.Measured)
        measured = withTheSizeTheRunMeasured(journaled, look, files);
    const JournalClip& clip = measured ? *measured : journaled;
    // The name goes back first: a clip that cannot have it keeps its ZAV name, and so keeps
    // its header. Stopped between the two, undo again finds the clip under its old name
    // beside the header, and takes the header then.
    result.Rename = renameBack(clip, look, runStarted, mode, files);
    if (headerNotMade)
        return;
    result.Header = result.Rename.Step == UndoStep::Skipped ? skipped(UndoSkip::ClipStaysRenamed)
                                                            : headerStep(clip, look, mode, files);
}

// The run meets a header made where it planned a new one only by another program, after
// the plan was written down; it then plans the clip again, and the later line holds that
// header's bytes, which are not the ones the run writes there. The earlier line did not
// make that header. (A clip named twice has its header made by the first line: the second
// finds the run's own bytes.)
class LaterLines {
  public:
    bool foundAnothersHeader(const JournalClip& clip) const
    {
        return !clip.HeaderExisted && !anothers_.empty() && anothers_.count(clip.HeaderPath) != 0;
    }
    void passed(const JournalClip& clip)
    {
        if (clip.HeaderExisted && clip.Measured && clip.OldHeader != bytesOf(clip.newHeader()))
            anothers_.insert(clip.HeaderPath);
    }

  private:
    std::unordered_set<std::string> anothers_;
};

} // namespace

UndoPass undoClips(const JournalSummary& run, const NextClip& next, UndoMode mode, FileServices& files,
                   const UndoEvents& events)
{
    std::set<std::string> folderChecked; // folders found to be the run's
    UndoPass pass;
    const auto goesOn = [&] {
        pass.Stopped = pass.Stopped || (events.GoOn && !events.GoOn(pass.Seen));
        return !pass.Stopped;
    };
    UndoTurns turns(files, events.Done, {events.Waiting, goesOn});
    LaterLines later;
    // Backwards: the last change first, as each was made on what the earlier ones left.
    for (JournalClip clip; goesOn() && next(clip); later.passed(clip)) {
        const std::string folder = PathRules::host().directoryPart(clip.ZavPath);
        if (mode == UndoMode::Write && !turns.enter(folder)) {
            pass.Stopped = true;
            break;
        }
        ++pass.Seen;
        ClipUndo& result = turns.add(undoOf(clip));
        if (!folderChecked.count(folder) && !isTheRunsFolder(files, clip, folder)) {
            result.Header = skipped(UndoSkip::FolderReplaced);
            result.Rename = clip.renames() ? skipped(UndoSkip::FolderReplaced) : UndoStepResult{};
            continue;
        }
        folderChecked.insert(folder);
        takeBackClip(clip, later.foundAnothersHeader(clip), run.Started, mode, files, result);
    }
    turns.settle();
    return pass;
}

std::vector<ClipUndo> undoRun(const JournalRun& run, UndoMode mode, FileServices& files, const UndoEvents& events)
{
    std::vector<ClipUndo> results;
    UndoEvents collecting = events;
    collecting.Done = [&](const ClipUndo& result) {
        results.push_back(result);
        if (events.Done)
            events.Done(result);
    };
    auto clip = run.Clips.rbegin();
    undoClips(
        run,
        [&](JournalClip& next) {
            if (clip == run.Clips.rend())
                return false;
            next = *clip++;
            return true;
        },
        mode, files, collecting);
    return results;
}

void count(UndoCounts& counts, const ClipUndo& clip)
{
    ++(clip.skipped() ? counts.Skipped : clip.takenBack() ? counts.TakenBack : counts.NothingToDo);
}

UndoCounts countsOf(const std::vector<ClipUndo>& clips)
{
    UndoCounts counts;
    for (const ClipUndo& clip : clips)
        count(counts, clip);
    return counts;
}

} // namespace zav
