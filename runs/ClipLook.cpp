// Undo looks at a clip's names and its header once each, when a step first needs them.
#include "runs/ClipLook.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace zav {

using platform::FileServices;
using platform::FileStatus;
using platform::Links;
using platform::OpenMode;
using platform::PathKind;

std::string bytesOf(const HeaderBytes& header)
{
    return {reinterpret_cast<const char*>(header.data()), header.size()};
}

namespace {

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

// Where identities do not last (FAT and exFAT through FUSE), a time is first seen as the
// driver holds it, to the nanosecond, and later as the card keeps it (FAT: to two
// seconds): times that near are the same.
bool sameTime(std::int64_t seen, std::int64_t journaled, bool identityEndures)
{
    constexpr std::int64_t fatStep = 2'000'000'000;
    return identityEndures ? seen == journaled : (seen > journaled ? seen - journaled : journaled - seen) <= fatStep;
}

} // namespace

ClipLook lookAt(const JournalClip& clip, FileServices& files)
{
    ClipLook look;
    look.Zav = files.statusOf(clip.ZavPath, Links::DontFollow);
    if (!clip.renames())
        look.Listed = look.Zav;
    lookAtHeader(clip, look, files);
    return look;
}

const FileStatus& listedOf(const JournalClip& clip, ClipLook& look, FileServices& files)
{
    if (!look.Listed)
        look.Listed = files.statusOf(clip.ListedPath, Links::DontFollow);
    return *look.Listed;
}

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

bool theRunsClipIsThere(FileServices& files, const JournalClip& clip, ClipLook& look)
{
    return isTheClip(files, clip.ZavPath, look.Zav, clip) ||
           isTheClip(files, clip.ListedPath, listedOf(clip, look, files), clip);
}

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

} // namespace zav
