// A request to end the program (SIGTERM from a session logging out, SIGHUP) in the middle
// of a run is the window's Cancel: the clip in hand is finished, the run settles, and no
// clip is left renamed without its header.
#include <gtest/gtest.h>

#include <csignal>

#include "../WindowTesting.h"
#include "app/fmMain.h"
#include "header/HeaderBytes.h"
#include "platform/StopSignals.h"
#include "widgets/Application.h"
#include "widgets/ProgressDialog.h"

namespace zav {
namespace {

using testing::headerFileBytes;

// Sends the signal at its `at`th update, as the session would at any moment.
class SignallingProgress : public widgets::TProgressDialog {
  public:
    SignallingProgress(int signal, int at) : signal_(signal), at_(at) {}
    void Show(const std::string&, const std::string&, int, int) override {}
    bool Update(int) override
    {
        if (++updates_ == at_)
            std::raise(signal_);
        return true;
    }
    void Hide() override {}

  private:
    int signal_;
    int at_;
    int updates_ = 0;
};

// The note of a signal lasts for the process: each case runs in a process of its own.
// "clips/c7", built piece by piece: g++ 12 at -O3 warns of overlap for a literal plus a number.
std::string clipStem(int i)
{
    return std::string("clips/c").append(std::to_string(i));
}

class WindowSignal : public testing::WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowSignal, ARequestToEndIsTheRunsCancel)
{
    const int signal = GetParam();
    {
        platform::watchStopSignals();
        ASSERT_EQ(platform::stopSignal(), 0) << "each case runs in a process of its own";
        TForm1 form(",");
        std::vector<std::string> clips;
        for (int i = 0; i < 20; ++i)
            clips.push_back(folder.write(clipStem(i) + ".mp4", "xy"));
        form.ProgressDelay = std::chrono::hours(1);
        willChoose(clips);
        form.Button3.Click();
        widgets::Application().UseProgressDialog(std::make_unique<SignallingProgress>(signal, 25));
        form.ProgressDelay = std::chrono::milliseconds(0);
        form.Button2.Click();

        EXPECT_EQ(platform::stopSignal(), signal);
        std::size_t made = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string clip = clipStem(i);
            if (folder.exists(clip + ".zav")) {
                ++made;
                EXPECT_EQ(folder.read(clip + ".zav_hdr"), headerFileBytes(96 + 2, clip.substr(6)));
                EXPECT_FALSE(folder.exists(clip + ".mp4"));
            } else {
                EXPECT_TRUE(folder.exists(clip + ".mp4")) << clip;
                EXPECT_FALSE(folder.exists(clip + ".zav_hdr")) << clip;
            }
        }
        EXPECT_GT(made, 0u);
        EXPECT_LT(made, 20u) << "the run stopped at the request";
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_NE(messages()[0].text.find("개는 하지 않았어요."), std::string::npos) << messages()[0].text;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowSignal, ::testing::Values(SIGTERM, SIGHUP));

} // namespace
} // namespace zav
