#pragma once
// Which files are clips, and the clips in a folder in the order a user reads them: what
// dropping a folder on the window adds, as `zavhdr make FOLDER` collects them.
#include <string>
#include <string_view>
#include <vector>

namespace zav {

// ".zav", ".k3g", ".3gp" or ".mp4", whatever the ASCII case.
bool isMediaClipName(std::string_view path);

// The clip files directly in `folder` (no subfolders), by name from A to Z whatever the
// case, ties broken by the bytes. Empty when the folder cannot be listed.
std::vector<std::string> clipsInFolder(const std::string& folder);

} // namespace zav
