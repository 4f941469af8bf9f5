/*
 * Cuts a filter string at '|', pairs the fields as description and patterns, and cuts each pattern
 * field at ';'.
 */
#include "widgets/FileFilter.h"

namespace zav::widgets {
namespace {

// The parts are views into the caller's text, which must outlive them. Empty parts are kept, so
// "a||b" gives three.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

} // namespace

std::vector<TFileFilter> parseFileFilters(std::string_view filter)
{
    std::vector<TFileFilter> filters;
    // Splitting empty text gives one empty field, which would become a filter without a name.
    if (filter.empty())
        return filters;
    const std::vector<std::string_view> fields = split(filter, '|');
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        TFileFilter entry{std::string(fields[i]), {}};
        if (i + 1 < fields.size())
            for (std::string_view pattern : split(fields[i + 1], ';'))
                if (!pattern.empty())
                    entry.Patterns.emplace_back(pattern);
        filters.push_back(std::move(entry));
    }
    return filters;
}

} // namespace zav::widgets
