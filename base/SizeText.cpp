#include "base/SizeText.h"

namespace zav {

std::string formatSize(std::int64_t value, std::string_view thousandsSeparator)
{
    // Through the unsigned magnitude, so that the most negative value has one too.
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string text = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += thousandsSeparator;
        text += digits[i];
    }
    return text;
}

} // namespace zav
