#pragma once
// Open-dialog filters written in the "description|pattern;pattern" form, pairs
// of description and patterns separated by '|', as the window states them.
#include <string>
#include <string_view>
#include <vector>

namespace zav::widgets {

struct TFileFilter {
    std::string Description;
    std::vector<std::string> Patterns;

    bool operator==(const TFileFilter&) const = default;
};

// A trailing description without patterns gets none; empty patterns are dropped.
std::vector<TFileFilter> parseFileFilters(std::string_view filter);

} // namespace zav::widgets
