// The user's own folders, as the XDG base-directory rules name them.
#include "platform/posix/PosixFileServices.h"

#include <cstdlib>

namespace zav::platform {

std::string PosixFileServices::userConfigDirectory()
{
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/')
        return configHome;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

// A relative XDG_STATE_HOME is no place, as the base-directory rules say; without a
// home folder either, the user has none.
std::string PosixFileServices::userStateDirectory()
{
    if (const char* stateHome = std::getenv("XDG_STATE_HOME"); stateHome && *stateHome == '/')
        return stateHome;
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + "/.local/state" : std::string();
}

} // namespace zav::platform
