/*
 * Pushes rows of 64-bit numbers into a ListedNodes, reads them back by index, then clears the same
 * list and uses it again. The rows mix numbers whose upper 32 bits are zero, shared or changing
 * midway.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "medialist/ListedNodes.h"

namespace zav {
namespace {

// Every number reads back as it was given, whether the list keeps halves or whole numbers.
TEST(ListedNodes, GivesBackEveryNumberAsGiven)
{
    // 0x7'0000'0000: numbers made with top | n have 7 as their upper half and differ in the lower
    // one.
    constexpr std::uint64_t top = std::uint64_t{7} << 32;
    const struct {
        const char* Name;
        std::vector<std::uint64_t> Nodes;
    } cases[] = {
        {"small numbers", {12, 13, 4'000'000'000u, 5}},
        {"numbers sharing their top bytes", {top | 1, top | 0xFFFFFFFFu, top | 2}},
        {"no number among them", {0, top | 3, 0, top | 4}},
        {"a top that changes midway", {top | 1, 0, 9, top | 2, 0xFFFF'FFFF'0000'0001u}},
        {"a low half of zero", {top | 5, top, top | 6}},
        {"a low half of zero first", {top, 1, 0}},
        {"nothing", {}},
    };
    for (const auto& row : cases) {
        ListedNodes nodes;
        for (const std::uint64_t node : row.Nodes)
            nodes.push_back(node);
        nodes.shrink_to_fit();
        std::vector<std::uint64_t> read;
        for (std::size_t at = 0; at < nodes.size(); ++at)
            read.push_back(nodes[at]);
        EXPECT_EQ(read, row.Nodes) << row.Name;
        // 42 has an upper half of zero, so a 7 kept from the row before clear() would show in
        // nodes[0].
        nodes.clear();
        EXPECT_TRUE(nodes.empty()) << row.Name;
        nodes.push_back(42);
        EXPECT_EQ(nodes[0], 42u) << row.Name << ", cleared and used again";
    }
}

} // namespace
} // namespace zav
