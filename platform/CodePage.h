#pragma once
// Titles are stored in the Korean narrow code page (949); the host may name its
// files in another encoding. These two conversions are the only bridge between them.
#include <string>
#include <string_view>

namespace zav::platform {

// Host text (a file name as the host spells it) to code page 949 bytes; a character
// with no form in that code page becomes one '?', and so does each byte of a name that
// is not well-formed UTF-8, without swallowing the bytes after it.
std::string narrowFromHostText(std::string_view hostText);

// Code page 949 bytes to host text for display; an invalid or cut sequence shows as
// the replacement character.
std::string hostTextFromNarrow(std::string_view narrow);

} // namespace zav::platform
