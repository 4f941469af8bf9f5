// Verification and inspection with one system call failing, at every point in turn:
// whatever fails is reported as what could not be read, never as a header that matches,
// a clip that is not there, or a wrong size.
#include <gtest/gtest.h>

#include <map>

#include "header/HeaderBytes.h"
#include "header/InspectHeader.h"
#include "header/VerifyClip.h"
#include "support/FaultyFileServices.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::FaultyFileServices;
using testing::headerFileBytes;

const std::error_code ioError = std::make_error_code(std::errc::io_error);

// How many calls a clean run makes, after checking that it is clean.
template <typename Run> std::size_t callsOfACleanRun(Run run)
{
    FaultyFileServices counting;
    run(counting);
    EXPECT_GT(counting.calls(), 2u);
    return counting.calls();
}

TEST(ReadingFaults, VerificationReportsEveryFailedCallAsWhatItCouldNotRead)
{
    testing::TempFolder folder;
    const std::string clip = folder.writeSparse("a.zav", 1000);
    folder.write("a.zav_hdr", headerFileBytes(1096, "a"));
    const std::size_t calls = callsOfACleanRun([&](FaultyFileServices& files) {
        const ClipVerification check = verifyClip(clip, files);
        EXPECT_TRUE(check.matches()) << check.Error.message();
    });

    // A header only read loses nothing when its close fails.
    const std::map<std::string, std::vector<ClipProblem>> expected = {
        {"probe", {ClipProblem::ClipUnmeasurable}},
        {"open", {ClipProblem::HeaderUnreadable}},
        {"read", {ClipProblem::HeaderUnreadable}},
        {"close", {}},
    };
    for (std::size_t call = 1; call <= calls; ++call) {
        FaultyFileServices faulty(call, ioError);
        const ClipVerification check = verifyClip(clip, faulty);
        SCOPED_TRACE("call " + std::to_string(call) + " (" + faulty.faultedAt() + ")");
        ASSERT_TRUE(expected.count(faulty.faultedAt())) << "a call verification was not expected to make";
        EXPECT_EQ(check.Problems, expected.at(faulty.faultedAt()));
        if (check.has(ClipProblem::HeaderUnreadable)) {
            EXPECT_EQ(check.Error, ioError) << "the system's reason is kept";
        }
    }
}

// The clip beside the header differs from it in case, so that inspection lists the folder
// to find it where names are told apart by case.
TEST(ReadingFaults, InspectionReportsEveryFailedCallAndShowsNoWrongLine)
{
    testing::TempFolder folder;
    const std::string header = folder.write("x.zav_hdr", headerFileBytes(1096, "x"));
    folder.writeSparse("X.ZAV", 1000);
    const InformationLines clean = {"파일명 : x.zav_hdr", "사이즈 : 1,000   (.zav파일 : 1,000) Bytes", "타이틀 : x"};
    const std::size_t calls = callsOfACleanRun([&](FaultyFileServices& files) {
        const auto lines = InspectHeader(header, ",", files);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, clean);
    });

    const InformationLines unmeasured = {"파일명 : x.zav_hdr", "사이즈 : 1,000   (.zav파일 : -1) Bytes", "타이틀 : x"};
    struct Expected {
        InspectionFailure failure;
        const InformationLines* lines; // with None
    };
    // The clip is unmeasurable, not missing, when its folder could not be listed.
    const std::map<std::string, Expected> expected = {
        {"probe", {InspectionFailure::None, &unmeasured}},  {"list folder", {InspectionFailure::None, &unmeasured}},
        {"open", {InspectionFailure::CannotOpen, nullptr}}, {"read", {InspectionFailure::CannotRead, nullptr}},
        {"close", {InspectionFailure::None, &clean}},
    };
    for (std::size_t call = 1; call <= calls; ++call) {
        FaultyFileServices faulty(call, ioError);
        const InspectionResult result = inspectHeaderFile(header, faulty);
        SCOPED_TRACE("call " + std::to_string(call) + " (" + faulty.faultedAt() + ")");
        ASSERT_TRUE(expected.count(faulty.faultedAt())) << "a call inspection was not expected to make";
        const Expected& wanted = expected.at(faulty.faultedAt());
        ASSERT_EQ(result.Failure, wanted.failure);
        if (result.Inspected) {
            EXPECT_EQ(informationLinesOf(*result.Inspected, ","), *wanted.lines);
        } else {
            EXPECT_EQ(result.Error, ioError) << "the system's reason is kept";
        }
    }
}

} // namespace
} // namespace zav
