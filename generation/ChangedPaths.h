#pragma once
// What the plans in hand change, by path: the status each path will have once they are
// acted on. A batch of a thousand plans makes a few thousand changes and then forgets
// them all, so they are kept in the order they were made, found through an open-addressing
// table of their places, and forgotten by emptying both, with their room kept for the
// next batch. The paths are the plans' own, which must stay put until they are forgotten.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/FileServices.h"

namespace zav {

class ChangedPaths {
  public:
    struct Change {
        std::string_view Path;
        platform::ExclusiveSize Standing;
    };

    // The change at `path`, made new (as a missing path) when there is none.
    platform::ExclusiveSize& operator[](std::string_view path);
    // The change at `path`; null when there is none.
    const platform::ExclusiveSize* find(std::string_view path) const;
    bool empty() const { return changes_.empty(); }
    // Forgets every change.
    void clear();

    std::vector<Change>::const_iterator begin() const { return changes_.begin(); }
    std::vector<Change>::const_iterator end() const { return changes_.end(); }

  private:
    std::size_t slotOf(std::string_view path, std::uint64_t hash) const;
    void rebuild(std::size_t slots);

    std::vector<Change> changes_;
    std::vector<std::uint64_t> hashes_; // of each change's path, in the same order
    std::vector<std::uint32_t> slots_;  // a change's place plus one; 0 for an empty slot
};

} // namespace zav
