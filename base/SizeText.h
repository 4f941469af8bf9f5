#pragma once
// The one way sizes are shown: every digit, grouped in threes from the right with
// the user's thousands separator, a leading '-' for a negative number.
#include <cstdint>
#include <string>
#include <string_view>

namespace zav {

std::string formatSize(std::int64_t value, std::string_view thousandsSeparator);

} // namespace zav
