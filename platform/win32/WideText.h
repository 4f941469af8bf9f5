#pragma once
// The program's text is UTF-8 throughout; Windows' W functions take UTF-16. These are
// the conversions at that boundary, and the errors those functions leave behind.
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace zav::platform {

// The length of the well-formed UTF-8 character that `text` starts with, or 0 when it
// starts with a byte that belongs to no character (stray, overlong, surrogate, cut).
std::size_t utf8CharacterLength(std::string_view text);

// Each byte that belongs to no character becomes U+FFFD on its own.
std::wstring wideFromUtf8(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view text);

// GetLastError() as an error code; the common failures are given their portable
// meaning (file_exists, no_such_file_or_directory, ...) so the core can tell them apart.
std::error_code lastWindowsError();
std::error_code windowsError(unsigned long code);

} // namespace zav::platform
