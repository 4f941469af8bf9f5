#pragma once
// What Linux tells of a folder's file system by the type statfs names (and, for FUSE,
// the type /proc/self/mountinfo names). Also defines listingNamesInodes, which the
// POSIX listing asks of its host.
#include <string>

namespace zav::platform {

// Whether the folder's file system numbers its files for good, so that their identities
// last across mounts and are what a listing names.
bool numbersEndureOn(const std::string& folder);
// Whether the folder's file system counts a name's length in UTF-16 units rather than
// in bytes.
bool namesCountUtf16Units(const std::string& folder);
// Whether the open folder lies on a FUSE file system.
bool onFuse(int folder);

} // namespace zav::platform
