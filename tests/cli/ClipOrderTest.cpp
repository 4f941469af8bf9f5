// The window's dropped folder and `zavhdr make FOLDER` take a folder's clips from one
// collection: the same clips, in the same order.
#include <gtest/gtest.h>

#include "cli/RunZavhdr.h"
#include "medialist/ClipCollection.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

TEST(ClipOrder, ADroppedFolderGivesWhatMakeTakesInTheSameOrder)
{
    testing::TempFolder folder;
    // No two names differ only in case: on Windows they would be one file.
    for (const char* name : {"b.3gp", "A.mp4", "a2.MP4", "C.ZAV", "d.K3g", "notes.txt", "e.zav_hdr", "a10.mp4",
                             "\xea\xb0\x80.mp4", "_first.k3g"})
        folder.write(std::string("clips/") + name, "x");
    folder.makeFolder("clips/folder.mp4");
    folder.write("clips/inner/deeper.mp4", "x");
    const std::vector<std::string> expected = {"_first.k3g", "A.mp4", "a10.mp4", "a2.MP4",
                                               "b.3gp",      "C.ZAV", "d.K3g",   "\xea\xb0\x80.mp4"};

    std::vector<std::string> dropped;
    for (const std::string& path : clipsInFolder(folder.path("clips")))
        dropped.push_back(path.substr(folder.path("clips/").size()));
    EXPECT_EQ(dropped, expected) << "the window's drop";

    const auto run = testing::runZavhdr({"make", "--dry-run", "--json", "clips"}, folder.root());
    std::vector<std::string> made;
    for (const auto& clip : testing::parsedJson(run.Out))
        made.push_back(clip["path"].get<std::string>().substr(std::string("clips/").size()));
    EXPECT_EQ(made, expected) << "zavhdr make\n" << run.Out;
}

} // namespace
} // namespace zav
