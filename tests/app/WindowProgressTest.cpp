// Long work in the window: once it takes longer than the delay, the progress dialog
// shows how many of how many are done, and cancelling stops after the clip in hand.
// A stand-in dialog cancels at a chosen step; the delay is zero (always shown) or an
// hour (never), so nothing here depends on the machine's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "WindowTesting.h"
#include "app/fmMain.h"
#include "header/HeaderBytes.h"
#include "widgets/Application.h"
#include "widgets/ProgressDialog.h"

namespace zav {
namespace {

using testing::headerFileBytes;

// Cancels once `cancelAt` are done, or at its `cancelAtUpdate`th update, and records
// what it showed.
class CancellingProgress : public widgets::TProgressDialog {
  public:
    // The two limits work apart, and whichever is reached first cancels. INT_MAX in either one
    // puts it out of reach in these tests.
    explicit CancellingProgress(int cancelAt, int cancelAtUpdate = INT_MAX)
        : cancelAt_(cancelAt), cancelAtUpdate_(cancelAtUpdate)
    {
    }

    // Show records its count in updates but leaves updated_ alone, so the list of updates is one
    // longer than the number of Update calls.
    void Show(const std::string&, const std::string& text, int done, int total) override
    {
        shownText = text;
        shownTotal = total;
        updates.push_back(done);
        visible = true;
    }
    bool Update(int done) override
    {
        EXPECT_TRUE(visible) << "updated while not shown";
        updates.push_back(done);
        // False asks the caller to stop. With cancelAtUpdate 3 the first two calls return true and
        // the third false, whatever the count done.
        return done < cancelAt_ && ++updated_ < cancelAtUpdate_;
    }
    void Hide() override { visible = false; }

    std::string shownText;
    int shownTotal = 0;
    std::vector<int> updates; // the counts shown, the one at Show first
    bool visible = false;

  private:
    int cancelAt_;
    int cancelAtUpdate_;
    int updated_ = 0;
};

class WindowProgress : public testing::WindowTest {
  protected:
    // Call it before the click that starts the work. The application owns the dialog from here on,
    // so the reference holds only while the application keeps this dialog.
    CancellingProgress& useProgress(int cancelAt, int cancelAtUpdate = INT_MAX)
    {
        auto dialog = std::make_unique<CancellingProgress>(cancelAt, cancelAtUpdate);
        CancellingProgress& used = *dialog;
        widgets::Application().UseProgressDialog(std::move(dialog));
        return used;
    }
    // Clips a.mp4, b.mp4 ... in the folder "clips", added to the form's list.
    std::vector<std::string> addClips(TForm1& form, int count)
    {
        std::vector<std::string> clips;
        for (int i = 0; i < count; ++i)
            clips.push_back(folder.write("clips/" + std::string(1, static_cast<char>('a' + i)) + ".mp4", "xy"));
        // With the delay at an hour the add shows no dialog, so it cannot use up the steps of one
        // set for the run. The form's own delay comes back afterwards.
        const auto delay = form.ProgressDelay;
        form.ProgressDelay = std::chrono::hours(1);
        willChoose(clips);
        form.Button3.Click();
        form.ProgressDelay = delay;
        return clips;
    }
};

TEST_F(WindowProgress, TheDialogCountsClipsAndCancellingStopsAfterTheClipInHand)
{
    TForm1 form(",");
    addClips(form, 5);
    // Update(2) returns false once a and b are made, so c, d and e keep their names and the
    // message counts 2 and 3.
    CancellingProgress& progress = useProgress(2);
    form.ProgressDelay = std::chrono::milliseconds(0);
    form.Button2.Click();

    EXPECT_EQ(progress.shownTotal, 5) << "one step a clip, though each is looked at for the journal first";
    ASSERT_FALSE(progress.updates.empty());
    EXPECT_EQ(progress.updates.front(), 0) << "shown from the start";
    EXPECT_TRUE(std::is_sorted(progress.updates.begin(), progress.updates.end()));
    EXPECT_EQ(progress.updates.back(), 2) << "the bar read what the message says was done";
    EXPECT_FALSE(progress.visible) << "the dialog goes when the run ends";
    EXPECT_EQ(messages(), std::vector{plain("헤더 2개를 만들었네요. 3개는 하지 않았어요.")});
    EXPECT_EQ(folder.list("clips"),
              (std::vector<std::string>{"a.zav", "a.zav_hdr", "b.zav", "b.zav_hdr", "c.mp4", "d.mp4", "e.mp4"}));
    // The 2 added here is the clip's size, the two bytes "xy" that addClips wrote, and "b" is its
    // file name without the ending.
    EXPECT_EQ(folder.read("clips/b.zav_hdr"), headerFileBytes(96 + 2, "b"));
}

TEST_F(WindowProgress, TheMessageCountsWrittenFailedAndNotAttempted)
{
    TForm1 form(",");
    const std::vector<std::string> clips = addClips(form, 4);
    // Written after the add, so b is in the list when its new name turns out to be taken. A failed
    // clip counts as a step too: a is made, b fails, and the cancel at 2 leaves c and d, which
    // gives 1, 1 and 2 in the message.
    folder.write("clips/b.zav", "another clip");
    useProgress(2);
    form.ProgressDelay = std::chrono::milliseconds(0);
    form.Button2.Click();
    ASSERT_EQ(messages().size(), 1u);
    const std::string& text = messages()[0].text;
    EXPECT_TRUE(text.starts_with("헤더 1개를 만들었네요. 1개는 만들지 못했어요. 2개는 하지 않았어요.\n")) << text;
    EXPECT_TRUE(text.ends_with("b.mp4 : 이미 같은 이름의 .zav 파일이 있음")) << text;
    EXPECT_EQ(messages()[0].details, clips[1] + " : 이미 같은 이름의 .zav 파일이 있음") << "the whole path";
    EXPECT_EQ(folder.read("clips/b.zav"), "another clip");
    EXPECT_TRUE(folder.exists("clips/c.mp4"));
}

TEST_F(WindowProgress, CancellingWhileTheJournalLooksChangesNothing)
{
    TForm1 form(",");
    addClips(form, 5);
    // Cancelled before the second clip is looked at for the journal: none is made.
    CancellingProgress& progress = useProgress(INT_MAX, 3);
    form.ProgressDelay = std::chrono::milliseconds(0);
    form.Button2.Click();
    // The first 0 comes from Show and the other three from Update, the third of which cancels. The
    // count stays at 0 because looking at a clip for the journal does not make its header.
    EXPECT_EQ(progress.updates, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(messages(), std::vector{plain("헤더를 하나도 만들지 못했네요. 5개는 하지 않았어요.")});
    EXPECT_EQ(folder.list("clips"), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4"}));
}

TEST_F(WindowProgress, AShortRunShowsNoDialogAndEndsAsBefore)
{
    TForm1 form(",");
    addClips(form, 3);
    // This dialog would cancel after the first clip if it were asked, so three finished clips also
    // show that it was not.
    CancellingProgress& progress = useProgress(1);
    form.ProgressDelay = std::chrono::hours(1);
    form.Button2.Click();
    EXPECT_TRUE(progress.updates.empty());
    EXPECT_EQ(messages(), std::vector{plain("잘 만들었네요")});
    EXPECT_EQ(folder.list("clips"),
              (std::vector<std::string>{"a.zav", "a.zav_hdr", "b.zav", "b.zav_hdr", "c.zav", "c.zav_hdr"}));
}

TEST_F(WindowProgress, CancellingAnAddKeepsTheClipsMeasuredSoFar)
{
    TForm1 form(",");
    const std::vector<std::string> clips = {folder.write("in/a.mp4", "a"), folder.write("in/b.mp4", "bb"),
                                            folder.write("in/c.mp4", "ccc"), folder.write("in/d.mp4", "dddd")};
    // The cancel comes when two sizes are measured: a and b are listed, and c and d are left out
    // without a message.
    CancellingProgress& progress = useProgress(2);
    form.ProgressDelay = std::chrono::milliseconds(0);
    willChoose(clips);
    form.Button3.Click();
    EXPECT_EQ(progress.shownTotal, 4);
    EXPECT_FALSE(progress.visible);
    ASSERT_EQ(form.ListView1.ItemCount(), 2);
    EXPECT_EQ(form.ListView1.Item(1), (widgets::TListItem{clips[1], {"2"}}));
    EXPECT_EQ(storedDirectory(), folder.path("in/")) << "the folder of the files chosen, as without a cancel";
    EXPECT_TRUE(messages().empty());
}

} // namespace
} // namespace zav
