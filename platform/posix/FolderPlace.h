#pragma once
// Where the file services reach a path from: the folder a FolderAnchor holds open for
// this thread, for a name directly in it, or else the current folder, as the path says.
#include <string>

namespace zav::platform {

// A path as the *at calls take it: a folder's descriptor (AT_FDCWD for the current
// folder) and the name from there.
struct Place {
    int Folder;
    const char* Name; // points into the path it was made from
};

Place placeOf(const std::string& path);

// The descriptor of the anchored folder when `folder` is the one the anchor holds
// (with its separator); else -1.
int anchoredFolder(const std::string& folder);

} // namespace zav::platform
