// The folder a run works in, held open by the file services for the thread that anchored
// it, and the paths reached through it: openat and its kin take a name from the folder's
// descriptor instead of walking the whole path again.
#include "platform/posix/PosixFileServices.h"

#include <fcntl.h>
#include <unistd.h>

namespace zav::platform {

Place PosixFileServices::placeOf(const std::string& path) const
{
    if (anchorThread_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return {AT_FDCWD, path.c_str()};
    const std::string& folder = anchorFolder_;
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        path.find('/', folder.size()) == std::string::npos)
        return {anchorDescriptor_, path.c_str() + folder.size()};
    return {AT_FDCWD, path.c_str()};
}

int PosixFileServices::anchoredFolder(const std::string& folder) const
{
    return anchorThread_.load(std::memory_order_relaxed) == std::this_thread::get_id() && folder == anchorFolder_
               ? anchorDescriptor_
               : -1;
}

// One anchor at a time: one asked for while another lives leaves the first in place. A
// folder that is not open gets none, and its paths are walked as always.
bool PosixFileServices::anchor(const std::string& folder, FileHandle opened)
{
    if (opened == InvalidHandle || folder.empty() || folder.back() != '/')
        return false;
    std::thread::id none;
    if (!anchorThread_.compare_exchange_strong(none, std::this_thread::get_id()))
        return false;
    const int fd = ::fcntl(static_cast<int>(opened), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        anchorThread_.store({});
        return false;
    }
    anchorFolder_ = folder;
    anchorDescriptor_ = fd;
    return true;
}

void PosixFileServices::dropAnchor()
{
    if (anchorThread_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    ::close(anchorDescriptor_);
    anchorDescriptor_ = -1;
    anchorFolder_.clear();
    anchorThread_.store({});
}

} // namespace zav::platform
