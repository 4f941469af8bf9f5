#pragma once
// Which file-name rules the host follows.

namespace zav::platform {

enum class PathFlavour {
    Windows, // '\' and ':' end a directory
    Posix,   // '/' alone ends a directory; a name may hold '\' and ':'
};

PathFlavour hostPathFlavour();

} // namespace zav::platform
