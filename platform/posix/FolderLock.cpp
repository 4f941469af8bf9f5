// The folder lock: an advisory lock on the folder's own open description, so that
// nothing is made on the card for it and it goes with the program should the program
// end. A run waits for it by polling, so that the wait can be given up.
#include "platform/posix/PosixFileServices.h"

#include "platform/posix/FolderPlace.h"
#include "platform/posix/LastError.h"

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zav::platform {
namespace {

// 0 when taken; else the errno of the try (EWOULDBLOCK while another run has it).
int tryFolderLock(int folder)
{
    int locked;
    do {
        locked = ::flock(folder, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    // A file system that keeps no locks leaves the folder unguarded, not the run stopped.
    if (locked != 0 && (errno == ENOLCK || errno == EOPNOTSUPP))
        return 0;
    return locked == 0 ? 0 : errno;
}

} // namespace

// A run that finds others already waiting waits behind them, and marks itself waiting
// while it does, so that the holder gives the folder back between two clips.
std::error_code PosixFileServices::takeFolderLock(int folder, const std::string& path, const FolderWait& wait)
{
    int tried = othersWaitFor(folder) ? EWOULDBLOCK : tryFolderLock(folder);
    if (tried == EWOULDBLOCK && !wait.AtOnce) {
        const bool marked = markWaiting(folder, true);
        if (wait.Waiting)
            wait.Waiting(path);
        // Polled, so that the wait can be given up and a stop asked for is heard.
        constexpr timespec pause{0, 10'000'000};
        while ((tried = tryFolderLock(folder)) == EWOULDBLOCK) {
            if (wait.GoOn && !wait.GoOn()) {
                tried = ECANCELED;
                break;
            }
            ::nanosleep(&pause, nullptr);
        }
        if (marked)
            markWaiting(folder, false);
    }
    return tried == 0 ? std::error_code{} : std::error_code{tried, std::system_category()};
}

FileHandle PosixFileServices::lockFolder(const std::string& folder, const FolderWait& wait, std::error_code& error)
{
    // The anchored folder is the one the run listed and works in, whatever its path
    // leads to now.
    const int anchored = anchoredFolder(folder);
    const int fd = anchored >= 0 ? ::openat(anchored, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : openRetrying(folderPathOf(folder), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        error = lastError();
        return InvalidHandle;
    }
    error = takeFolderLock(fd, folder, wait);
    if (error) {
        ::close(fd);
        return InvalidHandle;
    }
    return fd;
}

void PosixFileServices::unlockFolder(FileHandle lock)
{
    ::flock(static_cast<int>(lock), LOCK_UN);
}

bool PosixFileServices::othersWaitFor(FileHandle)
{
    return false;
}

bool PosixFileServices::markWaiting(int, bool)
{
    return false;
}

} // namespace zav::platform
