// The folder a run works in, as Windows needs it: not at all. Win32 paths are opened
// whole, and a held folder cannot be moved; no anchor is had there.
#include "platform/win32/Win32FileServices.h"

namespace zav::platform {

FileHandle Win32FileServices::anchor(const std::string&, FileHandle, bool)
{
    return InvalidHandle;
}

void Win32FileServices::dropAnchor(FileHandle, bool) {}

} // namespace zav::platform
