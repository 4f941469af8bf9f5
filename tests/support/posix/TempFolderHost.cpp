// Temporary folders and per-user settings for tests on POSIX hosts.
#include "support/HostTesting.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zav::testing::host {

std::string makeUniqueTemporaryFolder()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the same
    // string then holds the name of the new folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "zavhdrinfo-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

char directorySeparator()
{
    return '/';
}

void pointUserSettingsAt(const std::string& configHome)
{
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
}

// The environment belongs to the whole process, so the latest call wins and children forked later
// inherit it.
void pointUserStateAt(const std::string& stateHome)
{
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
}

void makeSparse(const std::string& path, std::uint64_t size)
{
    // Growing a file this way adds a hole that reads as zeros.
    std::filesystem::resize_file(path, size);
}

} // namespace zav::testing::host
