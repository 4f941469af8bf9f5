#pragma once
// Plain-text output: outside text made safe for a terminal, counted nouns, error lines.
#include <cstddef>
#include <string>
#include <string_view>

#include "cli/Console.h"

namespace zav::cli {

// Titles and file names come from outside: a crafted one could carry escape sequences
// that rewrite the user's terminal. Control characters (C0, DEL and C1) and bytes that
// are not UTF-8 come out as \x1b or \u009b; everything else is kept.
std::string escapeControls(std::string_view text);
// The same, added to the end of `out`.
void appendEscaped(std::string& out, std::string_view text);

bool isValidUtf8(std::string_view text);

// A folder as the user reads it: the current one, which the core names "", as ".".
std::string folderShown(const std::string& folder);

// "1 header", "3 headers".
std::string counted(std::size_t count, std::string_view one, std::string_view many);

// "zavhdr: PATH: REASON" on standard error ("zavhdr: REASON" when no path is given).
void reportError(const Console& console, const std::string& path, const std::string& reason);

} // namespace zav::cli
