/*
 * Picks the known word with the fewest typing slips, comparing the typed word with each candidate
 * in turn.
 */
#include "cli/NearestWord.h"

#include <algorithm>

namespace zav::cli {
namespace {

// The slips (a letter changed, left out, added, or two neighbours swapped) that turn
// one word into the other.
std::size_t slipsBetween(std::string_view a, std::string_view b)
{
    // d[i][j] holds the slips between the first i letters of `a` and the first j of `b`; row and
    // column 0 stand for the empty word.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            // "mkae" against "make": at i = j = 3 the swap gives d[1][1] + 1 = 1, where single
            // changes give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

constexpr std::size_t MostSlips = 2;

} // namespace

std::optional<std::string> nearestWord(std::string_view typed, const std::vector<std::string>& known)
{
    std::optional<std::string> nearest;
    std::size_t fewest = MostSlips + 1;
    for (const std::string& word : known) {
        const std::size_t slips = slipsBetween(typed, word);
        // A tie keeps the earlier word. An empty `typed` matches nothing.
        if (slips < fewest && slips < typed.size()) {
            fewest = slips;
            nearest = word;
        }
    }
    return nearest;
}

} // namespace zav::cli
