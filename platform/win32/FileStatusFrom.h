#pragma once
// What Windows says of a file, in the file services' own terms.
#include "platform/FileServices.h"
#include "platform/win32/WindowsApi.h"

namespace zav::platform {

// Whether the failure says that nothing is at the path.
bool isMissing(DWORD code);
// With `linksShown`, a reparse point (a link or junction) is a link, else what it leads to.
PathKind kindOf(DWORD attributes, bool linksShown);
FileStatus statusOfHandle(HANDLE handle, bool linksShown);
// What the attributes alone say, for a path that cannot be opened even to look at it.
FileStatus statusFromAttributes(const std::string& path, bool linksShown);

} // namespace zav::platform
