#pragma once
// The word a user most likely meant: a command or an option typed with a letter wrong,
// missing, added or two swapped ("mkae" for make, "--dryrun" for --dry-run).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zav::cli {

// The one of `known` nearest to `typed`, when it is near enough to be what was meant:
// at most two such slips away, and fewer than the word has letters.
std::optional<std::string> nearestWord(std::string_view typed, const std::vector<std::string>& known);

} // namespace zav::cli
