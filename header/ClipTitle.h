#pragma once
// A clip's title: its base name as code page 949 bytes, as much of it as a header stores.
#include <string>
#include <string_view>

#include "base/PathRules.h"

namespace zav {

std::string titleBytesOf(const PathRules& rules, std::string_view clipPath);

} // namespace zav
