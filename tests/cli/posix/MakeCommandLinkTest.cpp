// make beside what only POSIX hosts make plainly: symbolic links and named pipes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/RunZavhdr.h"
#include "header/HeaderBytes.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;
using testing::runZavhdr;

// A link to a clip is taken for the clip; a link to a folder is not walked, even by
// -r and even with a clip's name; a pipe is not taken.
TEST(Make, AFolderWalkTakesLinkedClipsButNoLinkedFolderOrPipe)
{
    testing::TempFolder folder;
    folder.write("clips/real.mp4", "rrrr");
    ASSERT_EQ(::symlink("real.mp4", folder.path("clips/alias.mp4").c_str()), 0);
    ASSERT_EQ(::symlink(".", folder.path("clips/loop.mp4").c_str()), 0);
    ASSERT_EQ(::mkfifo(folder.path("clips/pipe.mp4").c_str(), 0600), 0);
    const auto run = runZavhdr({"make", "-r", "clips"}, folder.root());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "clips/alias.mp4: renamed to alias.zav, header alias.zav_hdr written\n"
                       "clips/real.mp4: renamed to real.zav, header real.zav_hdr written\n"
                       "2 headers written, 0 failed\n");
    EXPECT_EQ(folder.read("clips/alias.zav_hdr"), headerFileBytes(100, "alias"));
}

} // namespace
} // namespace zav
