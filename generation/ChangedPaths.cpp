/*
 * Hashes a path, probes slots_ from the hash's low bits, and follows the place found there into
 * changes_ and hashes_, which grow in step. Single entries are never removed, so a probe may end
 * at the first empty slot.
 */
#include "generation/ChangedPaths.h"

#include <algorithm>

#include "base/NameHashes.h"

namespace zav {

// The slot of `path`'s change, or the empty slot where it would go. The slot count is a
// power of two, at most half of them used, so runs stay short.
std::size_t ChangedPaths::slotOf(std::string_view path, std::uint64_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t place = slots_[at];
        if (place == 0 || (hashes_[place - 1] == hash && changes_[place - 1].Path == path))
            return at;
    }
}

void ChangedPaths::rebuild(std::size_t slots)
{
    slots_.assign(slots, 0);
    for (std::size_t place = 0; place < changes_.size(); ++place) {
        std::size_t at = hashes_[place] & (slots - 1);
        // The paths already differ, so any empty slot will do and none are compared.
        while (slots_[at] != 0)
            at = (at + 1) & (slots - 1);
        slots_[at] = static_cast<std::uint32_t>(place + 1);
    }
}

platform::ExclusiveSize& ChangedPaths::operator[](std::string_view path)
{
    // Growing moves the slots, so it comes before the probe: 64 slots take 32 changes, and the
    // next call, even for a known path, doubles them to 128.
    if (2 * (changes_.size() + 1) > slots_.size())
        rebuild(std::max<std::size_t>(64, 2 * slots_.size()));
    const std::uint64_t hash = pathHashOf(path);
    const std::size_t at = slotOf(path, hash);
    if (slots_[at] == 0) {
        changes_.push_back({path, {}});
        hashes_.push_back(hash);
        slots_[at] = static_cast<std::uint32_t>(changes_.size());
    }
    // A later insertion may move changes_ and leave this reference dangling.
    return changes_[slots_[at] - 1].Standing;
}

const platform::ExclusiveSize* ChangedPaths::find(std::string_view path) const
{
    // Before the first insertion there are no slots for slotOf to probe.
    if (changes_.empty())
        return nullptr;
    const std::uint32_t place = slots_[slotOf(path, pathHashOf(path))];
    return place == 0 ? nullptr : &changes_[place - 1].Standing;
}

void ChangedPaths::clear()
{
    changes_.clear();
    hashes_.clear();
    std::fill(slots_.begin(), slots_.end(), 0);
}

} // namespace zav
