#include "platform/PathFlavour.h"

#include <climits>

namespace zav::platform {

PathFlavour hostPathFlavour()
{
    return PathFlavour::Posix;
}

// PATH_MAX counts the NUL that ends a path.
std::size_t longestPath()
{
    return PATH_MAX - 1;
}

} // namespace zav::platform
