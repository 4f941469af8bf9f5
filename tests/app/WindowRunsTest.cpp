// The kept runs in the window, driven through its real handlers: listed as the command
// line lists them, and any of them taken back with the question and the progress that
// taking back the last run has.
#include <gtest/gtest.h>

#include "WindowTesting.h"
#include "app/fmMain.h"
#include "runs/JournaledMake.h"

namespace zav {
namespace {

// Runs are made here straight through JournaledMake, without the window, so a test can choose the
// source and the clips; a form built afterwards finds them among the kept runs.
class WindowRuns : public testing::WindowTest {
  protected:
    // A run of make as `source` ("window", "zavhdr make") makes it, of these clips.
    static void make(const std::string& source, const std::vector<std::string>& clips)
    {
        JournaledMake run(MakeRunKind::Journaled, source, {});
        const std::error_code error = run.start();
        // A failed ASSERT returns from make() only; the calling test goes on.
        ASSERT_FALSE(error) << error.message();
        for (const std::string& clip : clips)
            run.named(clip);
        run.finish();
    }
};

TEST_F(WindowRuns, ListsTheKeptRunsNewestFirstAsTheCommandLineDoes)
{
    make("window", {folder.write("one/a.mp4", "a")});
    make("zavhdr make", {folder.write("two/b.mp4", "b"), folder.write("three/c.mp4", "c")});
    make("window", {folder.write("four/d.mp4", "d"), folder.write("four/e.mp4", "e")});
    // e.zav no longer holds what the run left there, so the undo below can take back d but not e,
    // and row 0 reads as partly undone.
    folder.write("four/e.zav", "changed since"); // taken back in part
    TForm1 form(",");
    willAnswer(true);
    form.UndoLastRunClick();

    form.ShowRunsClick();
    EXPECT_TRUE(form.RunsForm.Visible());
    ASSERT_EQ(form.RunsForm.ListView1.ItemCount(), 3);
    const auto row = [&form](int index) { return form.RunsForm.ListView1.Item(index); };
    EXPECT_EQ(row(0).SubItems, (std::vector<std::string>{folder.path("four/"), "2개", "창", "일부 되돌림"}));
    // Clips from two folders show a count of folders in place of a path.
    EXPECT_EQ(row(1).SubItems, (std::vector<std::string>{"폴더 2곳", "2개", "명령줄", ""}));
    EXPECT_EQ(row(2).SubItems, (std::vector<std::string>{folder.path("one/"), "1개", "창", ""}));
    // The time depends on when the test runs, so only its length is compared: 16 characters.
    EXPECT_EQ(row(2).Caption.size(), std::string("2027-01-04 13:55").size()) << row(2).Caption;
}

TEST_F(WindowRuns, AnyRunIsTakenBackAfterAskingAndCtrlZStillTakesTheLast)
{
    const std::string older = folder.write("a.mp4", "a");
    const std::string newer = folder.write("b.mp4", "b");
    make("window", {older});
    make("zavhdr make", {newer});
    TForm1 form(",");
    ASSERT_TRUE(form.RunsForm.ShowRuns());

    willAnswer(true);
    // Rows run newest first: row 0 is the run of b.mp4, row 1 the older one of a.mp4.
    form.RunsForm.TakeBack(1);
    // The question and then the result must both be there: with fewer than two messages the
    // unsigned index below would wrap.
    ASSERT_GE(messages().size(), 2u);
    const std::string question = messages()[messages().size() - 2].text;
    EXPECT_TRUE(question.ends_with("에 만든 작업을 되돌릴까요?\n폴더: " + folder.path("") + "\n바뀌는 클립: 1개"))
        << question;
    EXPECT_EQ(messages().back(), plain("잘 되돌렸어요"));
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"a.mp4", "b.zav", "b.zav_hdr"}));
    EXPECT_EQ(form.RunsForm.ListView1.Item(1).SubItems.back(), "되돌림") << "the list is read again";

    willAnswer(true);
    form.UndoLastRunClick();
    EXPECT_EQ(messages().back(), plain("잘 되돌렸어요"));
    EXPECT_EQ(folder.list(), (std::vector<std::string>{"a.mp4", "b.mp4"}));

    // No answer is queued: the refusal has to come without a question, or the question would be
    // the last message.
    form.RunsForm.TakeBack(1);
    EXPECT_EQ(messages().back(), plain("이 작업은 이미 되돌렸어요."));
    form.RunsForm.Button1Click();
    EXPECT_EQ(messages().back(), plain("되돌릴 작업을 목록에서 고르세요.")) << "no row chosen";
}

TEST_F(WindowRuns, NoKeptRunShowsNothingAndSaysSo)
{
    TForm1 form(",");
    form.ShowRunsClick();
    EXPECT_FALSE(form.RunsForm.Visible());
    EXPECT_EQ(messages(), std::vector{plain("되돌릴 작업이 없어요.")});
}

} // namespace
} // namespace zav
