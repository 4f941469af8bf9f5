// Run ids: the number and the time of the ones written now, the time alone of those before.
#include "journal/RunIds.h"

#include <algorithm>
#include <ctime>

namespace zav {
namespace {

bool allDigits(std::string_view text)
{
    // The empty text is refused by itself, since all_of is true of no characters.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "20240131-120000", with "-02" and on for a second run in one second.
bool isOldRunId(std::string_view id)
{
    // The length is checked first, so that id[8] and both pieces lie inside the id. Digits are all
    // that is asked: 99999999-999999 passes too.
    const bool time = id.size() >= 15 && allDigits(id.substr(0, 8)) && id[8] == '-' && allDigits(id.substr(9, 6));
    return time && (id.size() == 15 || (id.size() == 18 && id[15] == '-' && allDigits(id.substr(16))));
}

} // namespace

std::optional<std::uint64_t> sequenceOf(std::string_view id)
{
    const std::size_t dash = id.find('-');
    // At most 19 digits, since any such number fits in 64 bits while one of 20 may not.
    if (dash == std::string_view::npos || dash > 19 || !allDigits(id.substr(0, dash)))
        return std::nullopt;
    const std::string_view time = id.substr(dash + 1);
    // An old id ends here: "20240131-120000" leaves "120000" after its dash, 6 characters and not
    // 15.
    if (time.size() != 15 || !isOldRunId(time))
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char digit : id.substr(0, dash))
        number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    return number;
}

std::string newRunId(std::uint64_t sequence, std::int64_t now)
{
    std::string number = std::to_string(sequence);
    // 42 becomes "000042"; a number of seven digits or more is kept whole.
    if (number.size() < 6)
        number.insert(0, 6 - number.size(), '0');
    const auto when = static_cast<std::time_t>(now);
    char time[32];
    const std::size_t length = std::strftime(time, sizeof time, "%Y%m%d-%H%M%S", std::gmtime(&when));
    return number + '-' + std::string(time, length);
}

std::uint64_t lastSequence(const std::vector<std::string>& ids)
{
    std::uint64_t last = 0;
    // Old ids count as 0, so where only they are kept the next run gets number 1.
    for (const std::string& id : ids)
        last = std::max(last, sequenceOf(id).value_or(0));
    return last;
}

bool isRunId(std::string_view id)
{
    return isOldRunId(id) || sequenceOf(id).has_value();
}

bool runMadeBefore(std::string_view a, std::string_view b)
{
    const std::optional<std::uint64_t> first = sequenceOf(a);
    const std::optional<std::uint64_t> second = sequenceOf(b);
    if (first.has_value() != second.has_value())
        return second.has_value(); // the old form came first
    // Compared as numbers, since as text "1000000" would sort before "999999".
    if (first && *first != *second)
        return *first < *second;
    // Two old ids, or two of one number, go by their text: "20240131-120000" comes before
    // "20240131-120000-02".
    return a < b;
}

} // namespace zav
