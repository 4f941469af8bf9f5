#pragma once
// What each host gives the advisory lock (FileLock.cpp waits and keeps the handle): the
// lock file opened (created when missing), one attempt at its exclusive lock that never
// blocks, and the close that drops the lock.
#include <cstdint>
#include <string>
#include <system_error>

namespace zav::platform::lockfile {

inline constexpr std::intptr_t InvalidHandle = -1;

std::intptr_t open(const std::string& path, std::error_code& error);

enum class Attempt {
    Held,  // the lock is ours, or the file system has no locks to exclude anyone with
    Busy,  // another holder has it: try again
    Failed // `error` says why
};
Attempt tryLock(std::intptr_t handle, std::error_code& error);

void close(std::intptr_t handle);

} // namespace zav::platform::lockfile
