#pragma once
// A run takes each folder it works in for itself, so that two runs over one folder (a
// make, an undo) take turns and never act on one clip at once, and puts what it did on
// the medium when it settles, before anything is reported done.
//
// A run may hold several folders at once (a batch of clips over small folders, journaled
// with one sync), but it waits only for a folder while it holds none: the others it takes
// only when they are free at once, so that two runs never wait for each other.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/FileServices.h"

namespace zav {

class FolderTurn {
  public:
    explicit FolderTurn(platform::FileServices& files) : files_(files) {}
    // Gives the folders back; nothing is synced.
    ~FolderTurn();
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;

    // Takes `folder` for the run, waiting as `wait` tells while another run has it: a
    // folder held already is kept, and is the one the run is in; any other, first gives
    // back every folder held. One that cannot be had is worked in unguarded. False when
    // the run gave up waiting.
    bool take(std::string_view folder, const platform::FolderWait& wait);
    // Takes `folder` besides those held, only if it is free at once (or held already),
    // and no more than a few at once: false when another run has it or waits for it, or
    // the run holds enough; nothing is then taken, and the run is in the folder it was.
    bool takeAlso(std::string_view folder);
    // Gives back every folder held but the one the run is in.
    void keepOnlyCurrent();
    // Whether each file written in the folder the run is in is to be flushed before its
    // close: the folder is unguarded, or its file system's sync does not reach the files.
    bool flushesEach() const { return !held_.empty() && held_[current_].FlushEach; }
    // Whether another run waits for a folder held: the run then settles, which gives them
    // back. Asked after every batch, looked for a few times a second.
    bool othersWait();
    // Gives the folders back and puts on the medium all that was written and renamed since
    // the last settle, each file system synced once. The folders whose file system could
    // not confirm it, with why.
    std::map<std::string, std::error_code> settle();

  private:
    // A folder held; one that could not be had has no lock, and is worked in unguarded.
    struct Held {
        std::string Folder;
        platform::FileHandle Lock = platform::InvalidHandle;
        bool KeepLock = false; // its handle is also its file system's sync handle
        bool FlushEach = false;
        // Its files are reached through the lock's handle for as long as it is held.
        std::unique_ptr<platform::FolderAnchor> Anchor;
    };
    enum class Taking { Taken, Busy, GaveUp };
    Taking lock(std::string_view folder, const platform::FolderWait& wait);
    bool isIn(std::string_view folder);
    void giveBack(Held& held);
    void giveBackAll();

    platform::FileServices& files_;
    std::vector<Held> held_;
    std::size_t current_ = 0; // in held_
    std::chrono::steady_clock::time_point lookedForOthers_;
    // Since the last settle: one handle per file system, and each folder's file system.
    std::map<std::uint64_t, platform::FileHandle> syncHandles_;
    std::map<std::string, std::uint64_t> touched_;
};

} // namespace zav
