/*
 * Adds paths to a TMediaList and compares its entries with the expected path and size text of each
 * row. The sizes come from real files in a temporary folder, except in the removal test, which
 * looks at paths and marks alone. Entries are compared by the operator below, so errors and marks
 * have checks of their own.
 */
#include <gtest/gtest.h>

#include "medialist/MediaList.h"
#include "support/HeldOpen.h"
#include "support/TempFolder.h"

namespace zav {

// Found by argument lookup, so beside TMediaEntry in its namespace.
bool operator==(const TMediaEntry& a, const TMediaEntry& b)
{
    // SizeError and State are left out, so an expected row can be written as two strings.
    return a.Path == b.Path && a.SizeText == b.SizeText;
}

// GoogleTest finds this by argument lookup as well, and a failed comparison then prints readable
// rows.
void PrintTo(const TMediaEntry& entry, std::ostream* os)
{
    *os << entry.Path << " [" << entry.SizeText << "]";
}

namespace {

TEST(MediaList, AppendsInTheGivenOrderDuplicatesIncluded)
{
    testing::TempFolder folder;
    const std::string a = folder.write("a.mp4", "abc");
    const std::string b = folder.write("b.3gp", "");
    const std::string missing = folder.path("typed.k3g");
    const std::string directory = folder.makeFolder("folder.zav");
    const std::string z = folder.write("z.zav", "zz");

    TMediaList list;
    std::vector<TMediaEntry> shown;
    // Registered before the first AddMediaFiles so that no row is missed; each entry is copied as
    // it is reported.
    list.onEntryAppended([&](const TMediaEntry& entry) { shown.push_back(entry); });
    list.AddMediaFiles({z, a, b});
    // A path with no file and a folder both get a row, with size "0", and a second row for a is
    // kept.
    list.AddMediaFiles({missing, a, directory});

    const std::vector<TMediaEntry> expected = {{z, "2"},       {a, "3"}, {b, "0"},
                                               {missing, "0"}, {a, "3"}, {directory, "0"}};
    EXPECT_EQ(list.entries(), expected);
    EXPECT_EQ(shown, expected) << "each row is shown as it is appended";
}

TEST(MediaList, AClipHeldOpenByAnotherProcessIsListedAsMinusOne)
{
    testing::TempFolder folder;
    const std::string clip = folder.write("busy.mp4", "12345");
    TMediaList list;
    {
        // The holder is destroyed at the end of this block, so the second AddMediaFiles finds the
        // clip free.
        testing::HeldOpen holder(clip);
        list.AddMediaFiles({clip});
    }
    list.AddMediaFiles({clip});
    // Adding the clip again appends a new row and leaves the first at "-1": a row is not measured
    // again.
    EXPECT_EQ(list.entries(), (std::vector<TMediaEntry>{{clip, "-1"}, {clip, "5"}}));
    EXPECT_EQ(list.entries()[0].SizeError, std::errc::device_or_resource_busy) << "why, for the row's tooltip";
    EXPECT_FALSE(list.entries()[1].SizeError);
}

// The size column shows the true size, never the negative number of a 32-bit count.
TEST(MediaList, SizesFrom2GiBUpAreListedAsTheyAre)
{
    testing::TempFolder folder;
    // 1 << 31 is 2147483648, one more than a signed 32-bit number can hold. The other size,
    // 4294967301, would come out as 5 if cut to its low 32 bits.
    const std::string twoGiB = folder.writeSparse("two.mp4", 1ull << 31);
    const std::string overFourGiB = folder.writeSparse("four.mp4", (1ull << 32) + 5);
    TMediaList list;
    list.AddMediaFiles({twoGiB, overFourGiB});
    EXPECT_EQ(list.entries(), (std::vector<TMediaEntry>{{twoGiB, "2147483648"}, {overFourGiB, "4294967301"}}));
}

TEST(MediaList, KeepsTheSizeItMeasuredWhenTheClipChanges)
{
    testing::TempFolder folder;
    const std::string clip = folder.write("grows.mp4", "1");
    TMediaList list;
    list.AddMediaFiles({clip});
    // The file now has four bytes, but its row was made while it had one.
    folder.write("grows.mp4", "1234");
    EXPECT_EQ(list.entries(), (std::vector<TMediaEntry>{{clip, "1"}}));
}

TEST(MediaList, TakesOutTheEntriesAtTheGivenPositions)
{
    // Positions count in the list as it was before the call: {3, 0} takes out d and a, whichever
    // goes first. In {1, 1, 9} the repeat does not take c as well, and 9 is passed over.
    struct Case {
        const char* name;
        std::vector<std::size_t> positions;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"none", {}, {"a", "b", "c", "d"}},
        {"first and last", {3, 0}, {"b", "c"}},
        {"repeats and positions past the end", {1, 1, 9}, {"a", "c", "d"}},
        {"all", {0, 1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        TMediaList list;
        list.AddMediaFiles({"a", "b", "c", "d"});
        // Marks c. When a is removed c moves from position 2 to 1, and the mark has to move with
        // it.
        list.mark(2, TEntryState::Failed, "why");
        list.Remove(c.positions);
        std::vector<std::string> left;
        for (const TMediaEntry& entry : list.entries())
            left.push_back(entry.Path);
        EXPECT_EQ(left, c.left) << c.name;
        for (const TMediaEntry& entry : list.entries())
            EXPECT_EQ(entry.State == TEntryState::Failed, entry.Path == "c")
                << c.name << ": marks go with their entries";
    }
}

} // namespace
} // namespace zav
