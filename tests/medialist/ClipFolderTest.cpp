/*
 * Fills a temporary folder with clips, near misses and a subfolder, then compares what
 * clipsInFolder returns with the exact list of paths. Whole vectors are compared, so a wrong order
 * fails just as a missing or extra name does.
 */
#include <gtest/gtest.h>

#include "medialist/ClipCollection.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

TEST(ClipFolder, TakesTheFolderOwnClipsByNameWhateverTheCase)
{
    testing::TempFolder folder;
    // No two names differ only in case: on Windows they would be one file.
    for (const char* name :
         {"b.3gp", "A.mp4", "a2.MP4", "C.ZAV", "d.K3g", "notes.txt", "e.zav_hdr", "mp4", "f.mp4.txt"})
        folder.write(std::string("clips/") + name, "x");
    // A folder with a clip's ending is not a clip, and a clip one level down does not count.
    folder.makeFolder("clips/folder.mp4");
    folder.write("clips/inner/deeper.mp4", "x");

    // Order ignores case too: by plain bytes C.ZAV would come before a2.MP4.
    const std::vector<std::string> expected = {folder.path("clips/A.mp4"), folder.path("clips/a2.MP4"),
                                               folder.path("clips/b.3gp"), folder.path("clips/C.ZAV"),
                                               folder.path("clips/d.K3g")};
    EXPECT_EQ(clipsInFolder(folder.path("clips")), expected);
    EXPECT_EQ(clipsInFolder(folder.path("clips/")), expected) << "with a trailing separator";
    EXPECT_EQ(clipsInFolder(folder.path("missing")), std::vector<std::string>{});
}

} // namespace
} // namespace zav
