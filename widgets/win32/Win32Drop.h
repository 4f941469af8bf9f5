#pragma once
// What files dropped on a window hold, read from the drop's memory with every length
// checked against the block that holds it.
#include "platform/win32/WindowsApi.h"

#include <shellapi.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

namespace zav::widgets {

struct DroppedFiles {
    POINT at; // in the client area of the window they were dropped on
    std::vector<std::string> paths;
};

// The drop's point and paths, or nothing when its handle is no drop of this program's:
// none, memory this program does not hold (a drop handed on by another program carries
// that program's handle), or a block too short for what its header says. The shell's
// own readers trust the handle, and DragQueryPoint then reads through a null pointer.
// The drop is finished (its memory given back) whenever it is a block of this program's.
std::optional<DroppedFiles> takeDroppedFiles(HWND window, HDROP drop);

} // namespace zav::widgets
