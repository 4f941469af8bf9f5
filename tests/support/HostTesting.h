#pragma once
// What test support needs from the host, implemented once per host (posix/, win32/).
#include <cstdint>
#include <string>

namespace zav::testing::host {

// A new, empty folder of our own under the host's temporary folder; its absolute path
// without a trailing separator.
std::string makeUniqueTemporaryFolder();

// The separator the host's own paths use between folders.
char directorySeparator();

// Points the per-user settings at `configHome`, so that no test touches the machine's own.
void pointUserSettingsAt(const std::string& configHome);
// Points the per-user state (the journal of runs) at `stateHome` likewise.
void pointUserStateAt(const std::string& stateHome);

// Makes `path` a file of `size` bytes that takes no disk space.
void makeSparse(const std::string& path, std::uint64_t size);

} // namespace zav::testing::host
