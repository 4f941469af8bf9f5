#pragma once
// Which file-name rules the host follows.
#include <cstddef>

namespace zav::platform {

enum class PathFlavour {
    Windows, // '\' and ':' end a directory
    Posix,   // '/' alone ends a directory; a name may hold '\' and ':'
};

PathFlavour hostPathFlavour();

// The longest path, in bytes of UTF-8, that the host's file calls take.
std::size_t longestPath();

} // namespace zav::platform
