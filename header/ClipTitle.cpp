#include "header/ClipTitle.h"

#include "platform/CodePage.h"

namespace zav {

std::string titleBytesOf(const PathRules& rules, std::string_view clipPath)
{
    return platform::narrowFromHostText(rules.baseName(clipPath));
}

} // namespace zav
