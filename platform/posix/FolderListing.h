#pragma once
// A folder's names as a listing gives them, for FileServices::forEachName and
// FileServices::forEachEntry alike.
#include "platform/FileServices.h"

namespace zav::platform {

// Lists the folder `name` reached from `base`, through a descriptor of its own, so that
// the listing's position is shared with no other handle of the folder. With
// `withIdentities`, each entry's identity where the listing carries it; else Node is 0.
std::error_code listFolder(int base, const char* name, const FileServices::EachEntry& each, bool withIdentities);
std::error_code listFolder(int base, const char* name, const FileServices::EachName& each);

// Whether the entries a listing of the open folder gives carry the inode numbers its
// files' status gives. POSIX leaves that to each file system, and only the host knows
// its file systems, so each POSIX host defines it in its own folder.
bool listingNamesInodes(int folder);

} // namespace zav::platform
