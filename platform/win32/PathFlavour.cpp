#include "platform/PathFlavour.h"

namespace zav::platform {

PathFlavour hostPathFlavour()
{
    return PathFlavour::Windows;
}

// A long path reaches the file calls in its \\?\ form, which takes 32,767 UTF-16 units
// less the NUL; each unit is at most three bytes of UTF-8.
std::size_t longestPath()
{
    return 32766 * 3;
}

} // namespace zav::platform
