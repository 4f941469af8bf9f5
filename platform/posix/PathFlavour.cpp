#include "platform/PathFlavour.h"

namespace zav::platform {

PathFlavour hostPathFlavour()
{
    return PathFlavour::Posix;
}

} // namespace zav::platform
