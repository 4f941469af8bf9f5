#include "platform/PathFlavour.h"

namespace zav::platform {

PathFlavour hostPathFlavour()
{
    return PathFlavour::Windows;
}

} // namespace zav::platform
