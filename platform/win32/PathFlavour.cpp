#include "platform/PathFlavour.h"

#include "platform/win32/WindowsApi.h"

namespace zav::platform {

PathFlavour hostPathFlavour()
{
    return PathFlavour::Windows;
}

// Paths are opened without the \\?\ prefix, so MAX_PATH holds: 259 UTF-16 units and the
// NUL, each unit at most three bytes of UTF-8.
std::size_t longestPath()
{
    return (MAX_PATH - 1) * 3;
}

} // namespace zav::platform
