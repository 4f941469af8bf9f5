// The folder a run works in, as Windows needs it: not at all. Win32 paths are opened
// whole, and a held folder cannot be moved; the anchor changes nothing there.
#include "platform/FileServices.h"

namespace zav::platform {

FolderAnchor::FolderAnchor(const std::string&, const OpenFolder&) {}

FolderAnchor::FolderAnchor(const std::string&, FileHandle) {}

FolderAnchor::~FolderAnchor() = default;

} // namespace zav::platform
