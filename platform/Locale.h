#pragma once
// What the user's locale says about the display of numbers, and the system's words for
// an error in the user's language.
#include <string>
#include <system_error>

namespace zav::platform {

// The user's thousands separator, as host text; ',' where the locale defines none.
std::string thousandsSeparator();

// The system's own words for `error` in the user's language, as UTF-8; empty where the
// system has none in that language, so that a sentence never mixes two languages.
std::string systemErrorText(const std::error_code& error);

} // namespace zav::platform
