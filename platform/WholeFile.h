#pragma once
// Small files read and written whole, such as the settings store.
#include <optional>
#include <string>
#include <system_error>

#include "platform/FileServices.h"

namespace zav::platform {

// No value when the file cannot be read (`error` says why, and is
// std::errc::no_such_file_or_directory when nothing is there).
std::optional<std::string> readWholeFile(FileServices& files, const std::string& path, std::error_code& error);

// Replaces the file at `path` with `contents` so that a reader sees the old file or the
// new one, never a mix. The new text goes first to `path` + ".new" beside it, a name of
// its own that a write killed half way leaves behind for the next write to reuse, so
// that no temporary files pile up; only one writer at a time may use it (hold a lock).
std::error_code replaceFileAtomically(FileServices& files, const std::string& path, const std::string& contents);

} // namespace zav::platform
