#pragma once
// An advisory lock that lets several copies of the program take turns at changing one
// small file, such as the settings store, so that none of them loses another's change.
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>

namespace zav::platform {

// Holds an exclusive lock on the lock file at `path` (created when missing) until it goes
// out of scope. Only other holders of the same lock file are kept waiting.
class FileLock {
  public:
    // Waits up to `patience` for the lock; `error` says why it could not be had (timed_out
    // when another holder kept it). On a file system without locks the lock is granted
    // without excluding anyone, as nothing better can be had there.
    static FileLock acquire(const std::string& path, std::chrono::milliseconds patience, std::error_code& error);

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool isHeld() const { return handle_ != invalidHandle; }

  private:
    static constexpr std::intptr_t invalidHandle = -1;
    explicit FileLock(std::intptr_t handle) : handle_(handle) {}
    void release();
    std::intptr_t handle_ = invalidHandle;
};

} // namespace zav::platform
