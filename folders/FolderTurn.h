#pragma once
// A run takes each folder it works in for itself, so that two runs over one folder (a
// make, an undo) take turns and never act on one clip at once, and puts what it did on
// the medium when it settles, before anything is reported done.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/FileServices.h"

namespace zav {

class FolderTurn {
  public:
    explicit FolderTurn(platform::FileServices& files) : files_(files) {}
    // Gives the folder back; nothing is synced.
    ~FolderTurn();
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;

    // Takes `folder` for the run, waiting as `wait` tells while another run has it; the
    // folder already taken stays taken. One that cannot be had is worked in unguarded.
    // False when the run gave up waiting.
    bool take(std::string_view folder, const platform::FolderWait& wait);
    // Whether each file written in the folder is to be flushed before its close: the
    // folder is unguarded, or its file system's sync does not reach the files.
    bool flushesEach() const { return flushEach_; }
    // Whether another run waits for the folder taken: the run then settles, which gives
    // it back. Asked after every clip, looked for a few times a second.
    bool othersWait();
    // Gives the folder back and puts on the medium all that was written and renamed since
    // the last settle, each file system synced once. The folders whose file system could
    // not confirm it, with why.
    std::map<std::string, std::error_code> settle();

  private:
    void giveBack();

    platform::FileServices& files_;
    std::string folder_;
    platform::FileHandle lock_ = platform::InvalidHandle;
    bool keepLock_ = false;  // its handle is also its file system's sync handle
    bool unguarded_ = false; // the folder could not be had
    bool flushEach_ = false;
    std::chrono::steady_clock::time_point lookedForOthers_;
    // Since the last settle: one handle per file system, and each folder's file system.
    std::map<std::uint64_t, platform::FileHandle> syncHandles_;
    std::map<std::string, std::uint64_t> touched_;
};

} // namespace zav
