#pragma once
// Whether an open stream is a device rather than a file or a pipe.
#include <cstdio>

namespace zav::platform {

// A character or block device: a terminal, /dev/zero, a disk, or CON and NUL on Windows.
bool isDevice(std::FILE* stream);

} // namespace zav::platform
