#pragma once
// A header's first bytes as they stand on the disk, read through a handle checked to be
// the very file that was looked at: make compares them with the header it would write,
// the journal keeps them to put back, and undo checks them against what the run wrote.
#include <string>
#include <system_error>

#include "platform/FileServices.h"

namespace zav {

// Reads the first bytes (up to a header's 96) of the file `status` describes at `path`.
std::error_code readHeaderStart(platform::FileServices& files, const std::string& path,
                                const platform::FileStatus& status, std::string& bytes);

} // namespace zav
