// A clip's steps, taken back only where the file is still what the run left.
#include "runs/UndoSteps.h"

#include <algorithm>
#include <optional>

#include "generation/Reservations.h"
#include "runs/ClipLook.h"

namespace zav {

using platform::FileServices;
using platform::FileStatus;
using platform::OpenMode;
using platform::PathKind;

UndoStepResult skipped(UndoSkip why, std::error_code error)
{
    return {UndoStep::Skipped, error ? UndoSkip::SystemError : why, error};
}

namespace {

UndoStepResult taken()
{
    return {UndoStep::Taken, UndoSkip::None, {}};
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

// A header is touched only beside the run's own clip, under either of its names.
UndoStepResult headerStep(const JournalClip& clip, ClipLook& look, UndoMode mode, FileServices& files)
{
    if (look.Header.Kind != PathKind::Missing && !theRunsClipIsThere(files, clip, look))
        return skipped(UndoSkip::ClipChanged);
    return clip.HeaderExisted ? restoreOldHeader(clip, look, mode, files) : removeNewHeader(clip, look, mode, files);
}

} // namespace

ClipUndo undoOf(const JournalClip& clip)
{
    ClipUndo undo;
    undo.ListedPath = clip.ListedPath;
    undo.ZavPath = clip.ZavPath;
    undo.HeaderPath = clip.HeaderPath;
    undo.HeaderWasNew = !clip.HeaderExisted;
    return undo;
}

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

} // namespace zav
