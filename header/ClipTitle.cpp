#include "header/ClipTitle.h"

#include <algorithm>

#include "header/HeaderRecord.h"
#include "platform/CodePage.h"

namespace zav {

// A header keeps the title's first bytes only: the rest need not be converted.
std::string titleBytesOf(const PathRules& rules, std::string_view clipPath)
{
    std::string title = platform::narrowFromHostText(rules.baseNameIn(clipPath), THeaderRecord::TitleLength);
    title.resize(std::min(title.size(), THeaderRecord::TitleLength));
    return title;
}

} // namespace zav
