// The folders a run works in, held open by the file services for the thread that anchored
// them, and the paths reached through them: openat and its kin take a name from the
// folder's descriptor instead of walking the whole path again.
#include "platform/posix/PosixFileServices.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace zav::platform {

const PosixFileServices::Anchor* PosixFileServices::anchorOf(std::string_view folder) const
{
    for (const Anchor& anchor : anchors_)
        if (anchor.Folder == folder)
            return &anchor;
    return nullptr;
}

Place PosixFileServices::placeOf(const std::string& path) const
{
    if (anchorThread_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return {AT_FDCWD, path.c_str()};
    const std::size_t nameStart = path.rfind('/') + 1;
    if (nameStart == 0 || nameStart == path.size())
        return {AT_FDCWD, path.c_str()};
    if (const Anchor* anchor = anchorOf(std::string_view(path).substr(0, nameStart)))
        return {anchor->Descriptor, path.c_str() + nameStart};
    return {AT_FDCWD, path.c_str()};
}

int PosixFileServices::anchoredFolder(const std::string& folder) const
{
    if (anchorThread_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return -1;
    const Anchor* anchor = anchorOf(folder);
    return anchor ? anchor->Descriptor : -1;
}

// The anchors are one thread's at a time: another thread's call for one while they live
// gets none. A folder that is not open gets none, and its paths are walked as always.
FileHandle PosixFileServices::anchor(const std::string& folder, FileHandle opened, bool copy)
{
    if (opened == InvalidHandle || folder.empty() || folder.back() != '/')
        return InvalidHandle;
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id none;
    if (anchorThread_.load(std::memory_order_relaxed) != self && !anchorThread_.compare_exchange_strong(none, self))
        return InvalidHandle;
    const int fd = copy ? ::fcntl(static_cast<int>(opened), F_DUPFD_CLOEXEC, 0) : static_cast<int>(opened);
    if (fd < 0) {
        if (anchors_.empty())
            anchorThread_.store({});
        return InvalidHandle;
    }
    anchors_.push_back({folder, fd});
    return fd;
}

void PosixFileServices::dropAnchor(FileHandle anchored, bool close)
{
    if (anchorThread_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    const int fd = static_cast<int>(anchored);
    const auto found =
        std::find_if(anchors_.begin(), anchors_.end(), [fd](const Anchor& anchor) { return anchor.Descriptor == fd; });
    if (found == anchors_.end())
        return;
    anchors_.erase(found);
    if (close)
        ::close(fd);
    if (anchors_.empty())
        anchorThread_.store({});
}

} // namespace zav::platform
