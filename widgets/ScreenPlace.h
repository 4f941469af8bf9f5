#pragma once
// Where a window goes on its screen: at the place it asks for when it fits there, and
// otherwise moved just enough to be seen whole, or made smaller where it cannot be. A window made larger by a high
// pixel density can otherwise put its bottom buttons below the screen's edge.
namespace zav::widgets {

struct TScreenPoint {
    int X = 0;
    int Y = 0;

    bool operator==(const TScreenPoint&) const = default;
};

// A rectangle of the screen, in the toolkit's screen coordinates.
struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The top-left corner for a window of outer size `width` by `height` that asks for
// `wanted`, on a screen whose area for windows (less its task bars and panels) is
// `available`. A window larger than that area keeps its top-left corner on it, where its
// caption and first controls are.
TScreenPoint placeOnScreen(const TScreenRect& available, TScreenPoint wanted, int width, int height);

// The place and outer size for such a window, wholly on the area: one larger than the
// area (a panel above a laptop's screen at twice the scale) is made as large as the
// area, so that its frame and its bottom are seen too, and then placed as above.
TScreenRect fitOnScreen(const TScreenRect& available, TScreenPoint wanted, int width, int height);

} // namespace zav::widgets
