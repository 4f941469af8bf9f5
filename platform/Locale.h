#pragma once
// What the user's locale says about the display of numbers.
#include <string>

namespace zav::platform {

// The user's thousands separator, as host text; ',' where the locale defines none.
std::string thousandsSeparator();

} // namespace zav::platform
