#include "folders/FolderTurn.h"

namespace zav {

using platform::FileHandle;
using platform::InvalidHandle;

FolderTurn::~FolderTurn()
{
    giveBack();
    for (const auto& [device, handle] : syncHandles_)
        files_.close(handle);
}

bool FolderTurn::take(std::string_view folder, const platform::FolderWait& wait)
{
    if ((lock_ != InvalidHandle || unguarded_) && folder == folder_)
        return true;
    giveBack();
    std::error_code error;
    folder_ = folder;
    const FileHandle lock = files_.lockFolder(folder_, wait, error);
    if (error == std::errc::operation_canceled) {
        folder_.clear();
        return false;
    }
    // A folder we may write in but not open (no read permission) is worked in all the
    // same, unguarded, each file flushed on its own.
    unguarded_ = static_cast<bool>(error);
    flushEach_ = unguarded_ || !files_.syncsWholeFileSystem(lock);
    if (unguarded_)
        return true;
    lock_ = lock;
    lookedForOthers_ = std::chrono::steady_clock::now();
    // The first handle on each file system, had before anything was written there, is
    // the one its sync goes through: it then reports any write-back that failed.
    const std::uint64_t device = files_.folderStatus(folder_).Identity.Device;
    touched_[folder_] = device;
    keepLock_ = syncHandles_.emplace(device, lock).second;
    return true;
}

bool FolderTurn::othersWait()
{
    if (lock_ == InvalidHandle)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lookedForOthers_ < std::chrono::milliseconds(200))
        return false;
    lookedForOthers_ = now;
    return files_.othersWaitFor(lock_);
}

std::map<std::string, std::error_code> FolderTurn::settle()
{
    giveBack();
    std::map<std::uint64_t, std::error_code> failed;
    for (const auto& [device, handle] : syncHandles_) {
        if (const std::error_code error = files_.syncFileSystem(handle))
            failed[device] = error;
        files_.close(handle);
    }
    syncHandles_.clear();
    std::map<std::string, std::error_code> unconfirmed;
    if (!failed.empty())
        for (const auto& [folder, device] : touched_)
            if (const auto f = failed.find(device); f != failed.end())
                unconfirmed[folder] = f->second;
    touched_.clear();
    return unconfirmed;
}

void FolderTurn::giveBack()
{
    unguarded_ = false;
    if (lock_ == InvalidHandle)
        return;
    files_.unlockFolder(lock_);
    if (!keepLock_)
        files_.close(lock_);
    lock_ = InvalidHandle;
    folder_.clear();
}

} // namespace zav
