#include "folders/FolderTurn.h"

#include <algorithm>

namespace zav {

using platform::FileHandle;
using platform::InvalidHandle;

namespace {

// Enough for a batch of clips over small folders to need few syncs of its journal, few
// enough to keep the handles held well within what a process may open.
constexpr std::size_t mostHeld = 64;

} // namespace

FolderTurn::~FolderTurn()
{
    giveBackAll();
    for (const auto& [device, handle] : syncHandles_)
        files_.close(handle);
}

// Whether the folder is held; it is then the one the run is in.
bool FolderTurn::isIn(std::string_view folder)
{
    if (held_.empty())
        return false;
    if (held_[current_].Folder == folder)
        return true;
    const auto found = std::find_if(held_.begin(), held_.end(), [folder](const Held& h) { return h.Folder == folder; });
    if (found == held_.end())
        return false;
    current_ = static_cast<std::size_t>(found - held_.begin());
    return true;
}

bool FolderTurn::take(std::string_view folder, const platform::FolderWait& wait)
{
    if (isIn(folder))
        return true;
    giveBackAll();
    return lock(folder, wait) == Taking::Taken;
}

bool FolderTurn::takeAlso(std::string_view folder)
{
    if (isIn(folder))
        return true;
    if (held_.size() >= mostHeld)
        return false;
    platform::FolderWait atOnce;
    atOnce.AtOnce = true;
    return lock(folder, atOnce) == Taking::Taken;
}

FolderTurn::Taking FolderTurn::lock(std::string_view folder, const platform::FolderWait& wait)
{
    Held held;
    held.Folder = folder;
    std::error_code error;
    const FileHandle lock = files_.lockFolder(held.Folder, wait, error);
    if (error == std::errc::operation_canceled)
        return Taking::GaveUp;
    if (wait.AtOnce && error == std::errc::resource_unavailable_try_again)
        return Taking::Busy;
    // A folder we may write in but not open (no read permission) is worked in all the
    // same, unguarded, each file flushed on its own.
    held.FlushEach = error || !files_.syncsWholeFileSystem(lock);
    if (!error) {
        held.Lock = lock;
        if (held_.empty())
            lookedForOthers_ = std::chrono::steady_clock::now();
        // The first handle on each file system, had before anything was written there, is
        // the one its sync goes through: it then reports any write-back that failed.
        const std::uint64_t device = files_.folderStatus(held.Folder).Identity.Device;
        touched_[held.Folder] = device;
        held.KeepLock = syncHandles_.emplace(device, lock).second;
        held.Anchor = std::make_unique<platform::FolderAnchor>(files_, held.Folder, lock);
    }
    current_ = held_.size();
    held_.push_back(std::move(held));
    return Taking::Taken;
}

void FolderTurn::keepOnlyCurrent()
{
    if (held_.size() <= 1)
        return;
    for (std::size_t h = 0; h < held_.size(); ++h)
        if (h != current_)
            giveBack(held_[h]);
    if (current_ != 0)
        held_.front() = std::move(held_[current_]);
    held_.resize(1);
    current_ = 0;
}

bool FolderTurn::othersWait()
{
    if (held_.empty())
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lookedForOthers_ < std::chrono::milliseconds(200))
        return false;
    lookedForOthers_ = now;
    return std::any_of(held_.begin(), held_.end(),
                       [this](const Held& h) { return h.Lock != InvalidHandle && files_.othersWaitFor(h.Lock); });
}

std::map<std::string, std::error_code> FolderTurn::settle()
{
    giveBackAll();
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

void FolderTurn::giveBack(Held& held)
{
    held.Anchor.reset();
    if (held.Lock == InvalidHandle)
        return;
    files_.unlockFolder(held.Lock);
    if (!held.KeepLock)
        files_.close(held.Lock);
    held.Lock = InvalidHandle;
}

void FolderTurn::giveBackAll()
{
    for (Held& held : held_)
        giveBack(held);
    held_.clear();
    current_ = 0;
}

} // namespace zav
