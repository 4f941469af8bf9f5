// The folder a run works in, held open for its thread, and the paths reached through it:
// openat and its kin take a name from the folder's descriptor instead of walking the
// whole path again.
#include "platform/FileServices.h"
#include "platform/posix/FolderPlace.h"

#include <fcntl.h>
#include <unistd.h>

namespace zav::platform {
namespace {

// The folder of this thread's FolderAnchor, opened, and its path with the separator.
struct Anchor {
    std::string Folder;
    int Descriptor = -1;
};
thread_local Anchor anchor;

} // namespace

Place placeOf(const std::string& path)
{
    const std::string& folder = anchor.Folder;
    if (anchor.Descriptor >= 0 && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        path.find('/', folder.size()) == std::string::npos)
        return {anchor.Descriptor, path.c_str() + folder.size()};
    return {AT_FDCWD, path.c_str()};
}

int anchoredFolder(const std::string& folder)
{
    return anchor.Descriptor >= 0 && folder == anchor.Folder ? anchor.Descriptor : -1;
}

// One anchor at a time: one made while another lives leaves the first in place. A folder
// that is not open gets none, and its paths are walked as always.
FolderAnchor::FolderAnchor(const std::string& folder, const OpenFolder& opened)
{
    if (anchor.Descriptor >= 0 || !opened.isOpen() || folder.empty() || folder.back() != '/')
        return;
    const int fd = ::fcntl(static_cast<int>(opened.handle_), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return;
    anchor.Folder = folder;
    anchor.Descriptor = fd;
    owner_ = true;
}

FolderAnchor::~FolderAnchor()
{
    if (!owner_)
        return;
    ::close(anchor.Descriptor);
    anchor.Descriptor = -1;
    anchor.Folder.clear();
}

} // namespace zav::platform
