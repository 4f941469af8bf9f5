#include "header/ClipTitle.h"

#include "platform/CodePage.h"

namespace zav {

std::string titleBytesOf(const PathRules& rules, std::string_view clipPath)
{
    return platform::narrowFromHostText(rules.baseNameIn(clipPath));
}

} // namespace zav
