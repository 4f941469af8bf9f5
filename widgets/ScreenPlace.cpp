#include "widgets/ScreenPlace.h"

#include <algorithm>

namespace zav::widgets {
namespace {

// One axis: the wanted start where the extent fits between it and the area's end,
// else the latest start that fits, never before the area's start.
int placeAlong(int areaStart, int areaExtent, int wanted, int extent)
{
    return std::max(areaStart, std::min(wanted, areaStart + areaExtent - extent));
}

} // namespace

TScreenPoint placeOnScreen(const TScreenRect& available, TScreenPoint wanted, int width, int height)
{
    return {placeAlong(available.Left, available.Width, wanted.X, width),
            placeAlong(available.Top, available.Height, wanted.Y, height)};
}

TScreenRect fitOnScreen(const TScreenRect& available, TScreenPoint wanted, int width, int height)
{
    const int fittedWidth = std::min(width, available.Width);
    const int fittedHeight = std::min(height, available.Height);
    const TScreenPoint place = placeOnScreen(available, wanted, fittedWidth, fittedHeight);
    return {place.X, place.Y, fittedWidth, fittedHeight};
}

} // namespace zav::widgets
