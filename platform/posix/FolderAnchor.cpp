// The folders a run works in, held open for its thread, and the paths reached through
// them: openat and its kin take a name from the folder's descriptor instead of walking the
// whole path again.
#include "platform/FileServices.h"
#include "platform/posix/FolderPlace.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace zav::platform {
namespace {

// The folder of one of this thread's FolderAnchors, opened, and its path with the separator.
struct Anchor {
    std::string Folder;
    int Descriptor = -1;
};
// A run holds few folders at once: looking through them costs less than a map would. The
// first of a folder's anchors is the one its paths go through.
thread_local std::vector<Anchor> anchors;

const Anchor* anchorOf(std::string_view folder)
{
    for (const Anchor& anchor : anchors)
        if (anchor.Folder == folder)
            return &anchor;
    return nullptr;
}

// Whether the anchor can be put in place: a folder named with its separator.
bool anchorable(const std::string& folder, FileHandle handle)
{
    return handle != InvalidHandle && !folder.empty() && folder.back() == '/';
}

} // namespace

Place placeOf(const std::string& path)
{
    if (anchors.empty())
        return {AT_FDCWD, path.c_str()};
    const std::size_t nameStart = path.rfind('/') + 1;
    if (nameStart == 0 || nameStart == path.size())
        return {AT_FDCWD, path.c_str()};
    if (const Anchor* anchor = anchorOf(std::string_view(path).substr(0, nameStart)))
        return {anchor->Descriptor, path.c_str() + nameStart};
    return {AT_FDCWD, path.c_str()};
}

int anchoredFolder(const std::string& folder)
{
    const Anchor* anchor = anchors.empty() ? nullptr : anchorOf(folder);
    return anchor ? anchor->Descriptor : -1;
}

// A folder that is not open gets none, and its paths are walked as always.
FolderAnchor::FolderAnchor(const std::string& folder, const OpenFolder& opened)
{
    if (!opened.isOpen() || !anchorable(folder, opened.handle_))
        return;
    const int fd = ::fcntl(static_cast<int>(opened.handle_), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return;
    anchors.push_back({folder, fd});
    handle_ = fd;
    closes_ = true;
}

// The folder lock is the folder's own open description (PosixFileServices::lockFolder).
FolderAnchor::FolderAnchor(const std::string& folder, FileHandle lock)
{
    if (!anchorable(folder, lock))
        return;
    anchors.push_back({folder, static_cast<int>(lock)});
    handle_ = lock;
}

FolderAnchor::~FolderAnchor()
{
    if (handle_ == InvalidHandle)
        return;
    const int fd = static_cast<int>(handle_);
    anchors.erase(std::find_if(anchors.begin(), anchors.end(), [fd](const Anchor& a) { return a.Descriptor == fd; }));
    if (closes_)
        ::close(fd);
}

} // namespace zav::platform
