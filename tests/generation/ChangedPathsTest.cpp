/*
 * Checks a map from path to standing through two rounds of 3000 paths: fill, change one entry,
 * look up, walk in order, clear. The second round reuses the same object, so anything that
 * outlives clear() would disturb its lookups or its order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation/ChangedPaths.h"

namespace zav {
namespace {

using platform::PathKind;

// A batch's changes are found by their path however many there are, changed in place,
// forgotten whole, and made again in the room they left.
TEST(ChangedPaths, FindsEachChangeUntilAllAreForgotten)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i)
        paths.push_back("clips/" + std::to_string(i) + (i % 2 ? ".zav" : ".zav_hdr"));
    // Declared outside the rounds on purpose: a fresh object each time would leave refilling after
    // clear() untested.
    ChangedPaths changes;
    EXPECT_EQ(changes.find("clips/0.zav_hdr"), nullptr) << "before any change";
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < paths.size(); ++i)
            changes[paths[i]].Status.Size = i;
        changes[paths[7]].Status.Kind = PathKind::File;
        // Misses are counted so that a broken lookup gives one failure per round, not thousands.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const platform::ExclusiveSize* found = changes.find(paths[i]);
            wrong += !found || found->Status.Size != i || (found->Status.Kind == PathKind::File) != (i == 7);
        }
        EXPECT_EQ(wrong, 0u) << "round " << round;
        EXPECT_EQ(changes.find("clips/3000.zav"), nullptr);
        EXPECT_EQ(changes.find("clips/7.zav"), changes.find(std::string("clips/") + "7.zav")) << "by spelling";
        std::size_t listed = 0;
        // The count is also the index expected next, so an entry out of place is not counted and
        // the total falls short.
        for (const auto& [path, standing] : changes)
            listed += path == paths[listed] && standing.Status.Size == listed;
        EXPECT_EQ(listed, paths.size()) << "in the order they were made";
        changes.clear();
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(changes.find(paths[7]), nullptr) << "once forgotten";
    }
}

} // namespace
} // namespace zav
