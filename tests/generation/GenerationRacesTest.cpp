// Two runs over one folder at once, and another program at work in it: played out in a
// fixed order by letting the other side go just before a chosen call of this run, so that
// the interleaving that once lost a header is met every time, not by luck of timing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "generation/GenerationTesting.h"
#include "header/HeaderBytes.h"
#include "support/FaultyFileServices.h"

namespace zav {
namespace {

using testing::FaultyFileServices;
using testing::headerFileBytes;

// The window's make of one clip, without its journal, so that the steps counted are
// generation's own (the journal takes its own turns in its folder, and opens its files).
std::vector<HeaderResult> makeWithoutJournal(const std::string& clip, platform::FileServices& files)
{
    return MakeHeaders({{clip, "4"}}, MakeRunKind::WithoutJournal, "test", {}, files).Results;
}

// A second run of header generation on its own thread. It goes until it has to wait for
// the folder (then this run carries on, as the system would let it) or until it is done.
class SecondRun {
  public:
    void startAndWait(const std::string& clip)
    {
        thread_ = std::thread([this, clip] {
            FaultyFileServices files;
            files.before("lock folder", 1, [this] { tell(waiting_); });
            result_ = makeWithoutJournal(clip, files).at(0);
            tell(done_);
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ || done_; });
    }

    HeaderResult finish()
    {
        thread_.join();
        return result_;
    }

  private:
    void tell(bool& flag)
    {
        const std::lock_guard lock(mutex_);
        flag = true;
        changed_.notify_all();
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    bool done_ = false;
    HeaderResult result_;
};

struct RaceCase {
    const char* name;
    // What the other side does just before this run's first call of the kind `step` (its
    // rename comes after its header file is made); the second run's result, where there
    // is one, joins the results.
    const char* step;
    std::function<void(const testing::TempFolder&, SecondRun&)> meanwhile;
    bool secondRun;
    FolderContents after;

    friend void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }
};

class Races : public ::testing::TestWithParam<RaceCase> {};

// Every clip reported written has its right header in the end, and a file another
// program wrote is never removed.
TEST_P(Races, NoRunUndoesAnothersWork)
{
    const RaceCase& c = GetParam();
    testing::TempFolder folder;
    folder.write("x.mp4", "clip");
    SecondRun second;
    std::vector<HeaderResult> results;
    bool otherWent = false;
    {
        FaultyFileServices files;
        files.before(c.step, 1, [&] {
            otherWent = true;
            c.meanwhile(folder, second);
        });
        results = makeWithoutJournal(folder.path("x.mp4"), files);
    }
    ASSERT_TRUE(otherWent) << "this run never came to a call of the kind " << c.step;
    if (c.secondRun)
        results.push_back(second.finish());

    const FolderContents after = contentsOf(folder);
    EXPECT_EQ(after, c.after);
    for (const HeaderResult& result : results) {
        SCOPED_TRACE(result.ClipPath + " " + result.Error.message());
        if (result.Outcome == O::Written) {
            EXPECT_EQ(after.count("x.zav_hdr") ? after.at("x.zav_hdr") : "", headerFileBytes(100, "x"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    OneFolder, Races,
    ::testing::Values(RaceCase{"AnotherRunMakesTheSameClip",
                               "rename",
                               [](const testing::TempFolder& folder, SecondRun& second) {
                                   second.startAndWait(folder.path("x.mp4"));
                               },
                               true,
                               {{"x.zav", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x")}}},
                      RaceCase{"AnotherProgramWritesTheNewHeaderAndTakesTheClip",
                               "rename",
                               [](const testing::TempFolder& folder, SecondRun&) {
                                   folder.write("x.zav_hdr", "another program's bytes");
                                   fs::rename(fsPathOf(folder.path("x.mp4")), fsPathOf(folder.path("moved.mp4")));
                               },
                               false,
                               {{"moved.mp4", "clip"}, {"x.zav_hdr", "another program's bytes"}}},
                      // A run that went first made the header after this one listed the folder: it is
                      // taken as found, not reported as a failure.
                      RaceCase{"TheHeaderAppearedSinceTheFolderWasListed",
                               "open",
                               [](const testing::TempFolder& folder, SecondRun&) { folder.write("x.zav_hdr", ""); },
                               false,
                               {{"x.zav", "clip"}, {"x.zav_hdr", headerFileBytes(100, "x")}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zav
