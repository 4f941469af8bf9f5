#include "header/ClipTitle.h"

#include <algorithm>

#include "base/FileSizeOf.h"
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

HeaderBytes clipHeaderOf(const PathRules& rules, std::int64_t clipSize, std::string_view clipPath)
{
    return packHeader(buildHeader(sizeCutTo32Bits(clipSize), titleBytesOf(rules, clipPath)));
}

// Code page 949 takes no host character to more bytes than its UTF-8 form.
bool titleMayBeCut(const PathRules& rules, std::string_view clipPath)
{
    return rules.baseNameIn(clipPath).size() > THeaderRecord::TitleLength;
}

ClipTitle clipTitleOf(const PathRules& rules, std::string_view clipPath)
{
    ClipTitle title;
    title.Bytes = platform::narrowFromHostText(rules.baseNameIn(clipPath), THeaderRecord::TitleLength + 1);
    title.Cut = title.Bytes.size() > THeaderRecord::TitleLength;
    title.Bytes.resize(std::min(title.Bytes.size(), THeaderRecord::TitleLength));
    // A byte from 0x81 on begins a character of two bytes.
    std::size_t whole = 0;
    while (whole < title.Bytes.size()) {
        const std::size_t length = static_cast<unsigned char>(title.Bytes[whole]) >= 0x81 ? 2 : 1;
        if (whole + length > title.Bytes.size())
            break;
        whole += length;
    }
    title.Shown = platform::hostTextFromNarrow(std::string_view(title.Bytes).substr(0, whole));
    return title;
}

} // namespace zav
