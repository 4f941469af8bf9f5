// What zavhdr does when its results cannot be written: /dev/full stands in for a full disk.
#include <gtest/gtest.h>

#include "cli/RunZavhdr.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

// A full disk under redirected output must not pass for success.
TEST(Usage, AFailedWriteOfTheResultsFailsTheRun)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "a");
    testing::RunStreams streams;
    streams.Output = "/dev/full";
    const auto run = testing::runZavhdr({"make", "--dry-run", "a.mp4"}, folder.root(), streams);
    EXPECT_EQ(run.Status, 1);
    // What was done is said where it can still be read.
    EXPECT_EQ(run.Err, "zavhdr: 1 header would be written, 0 would fail (the report on standard output was cut)\n"
                       "zavhdr: cannot write the results to standard output: No space left on device\n");
}

} // namespace
} // namespace zav
