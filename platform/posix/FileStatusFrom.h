#pragma once
// What stat says of a file, in the file services' own terms.
#include "platform/FileServices.h"

#include <sys/stat.h>

namespace zav::platform {

PathKind kindOfMode(mode_t mode);
FileStatus statusFrom(const struct stat& info);
// The status of a look that just failed: a plainly missing path is no error; anything
// else that stops a look (no permission, a link loop, a name too long) is one.
FileStatus failedStatus();

} // namespace zav::platform
