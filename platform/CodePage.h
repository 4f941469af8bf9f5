#pragma once
// Titles are stored in the Korean narrow code page (949); the host may name its
// files in another encoding. These two conversions are the only bridge between them.
#include <cstddef>
#include <string>
#include <string_view>

namespace zav::platform {

// Host text (a file name as the host spells it) to code page 949 bytes; a character
// with no form in that code page becomes one '?', and so does each byte of a name that
// is not well-formed UTF-8, without swallowing the bytes after it. Where only the first
// `enough` bytes are wanted (a header's title field), the conversion may stop at the
// first character that reaches them: the bytes before are the same either way.
std::string narrowFromHostText(std::string_view hostText, std::size_t enough = std::string_view::npos);

// Code page 949 bytes to host text for display; an invalid or cut sequence shows as
// the replacement character.
std::string hostTextFromNarrow(std::string_view narrow);

} // namespace zav::platform
