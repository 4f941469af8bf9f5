// zavhdr verify in-process with one call of its file services failing, at every point in
// turn: a header spelled in another case than its clip is found only by listing the
// folder, and a folder that could not be listed never makes it a header that is missing.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/VerifyCommand.h"
#include "header/HeaderBytes.h"
#include "support/FaultyFileServices.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::FaultyFileServices;

struct VerifyOutcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

VerifyOutcome verifyThrough(platform::FileServices& files, const std::string& path)
{
    std::ostringstream out;
    std::ostringstream err;
    const cli::Console console{out, err, false, false, ","};
    cli::VerifyOptions options;
    options.Paths = {path};
    const int status = cli::runVerify(options, console, files);
    return {status, out.str(), err.str()};
}

TEST(VerifyFaults, AFolderThatCannotBeListedIsNoHeaderMissing)
{
    testing::TempFolder folder;
    folder.write("clips/x.zav", "");
    folder.write("clips/X.ZAV_HDR", testing::headerFileBytes(96, "x"));
    // The clip named by itself, and the folder walked.
    for (const std::string& path : {folder.path("clips/x.zav"), folder.path("clips")}) {
        SCOPED_TRACE(path);
        FaultyFileServices counting;
        const VerifyOutcome clean = verifyThrough(counting, path);
        ASSERT_EQ(clean.Status, 0) << clean.Out;
        bool listingFailed = false;
        for (std::size_t call = 1; call <= counting.calls(); ++call) {
            FaultyFileServices faulty(call, std::make_error_code(std::errc::io_error));
            const VerifyOutcome run = verifyThrough(faulty, path);
            SCOPED_TRACE("call " + std::to_string(call) + " (" + faulty.faultedAt() + ")");
            EXPECT_EQ(run.Out.find("missing"), std::string::npos) << run.Out;
            // Where names are told apart by case, only the listing finds the header; a file
            // system blind to case opens it by the clip's spelling all the same. A walk that
            // cannot list the folder it was given says so, and checks nothing there.
            if (faulty.faultedAt() == "list folder") {
                listingFailed = true;
                EXPECT_TRUE(run.Status == 0 || run.Out.find("cannot read the header") != std::string::npos ||
                            (run.Status != 0 && run.Err.find("cannot list") != std::string::npos))
                    << run.Out << run.Err;
            }
        }
        EXPECT_TRUE(listingFailed) << "the folder was not listed through the services verify was handed";
    }
}

} // namespace
} // namespace zav
