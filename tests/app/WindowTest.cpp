// The window's handlers, driven as a user drives them: clicks, answers in the file
// dialog, and what the window, the disk, the store and the message box show afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include <map>

#include "WindowTesting.h"
#include "app/fmMain.h"
#include "base/PathRules.h"
#include "header/HeaderBytes.h"
#include "runs/JournaledMake.h"
#include "runs/RunJournal.h"

namespace zav {
namespace {

using testing::headerFileBytes;
using widgets::TListItem;

// Drives one TForm1 per scenario. Answers for the file dialog and the message box are queued
// before the click that uses them, and the helpers below turn the folder, the labels and the list
// into plain values that one expectation can compare whole.
class Window : public testing::WindowTest {
  protected:
    // The test folder's files (no subfolders) and their bytes.
    std::map<std::string, std::string> contentsOf(const testing::TempFolder& of) const
    {
        // Keyed by name, so two snapshots are equal only when the same files exist with the same
        // bytes; a rename, a leftover header or an overwritten file makes them differ.
        std::map<std::string, std::string> contents;
        for (const std::string& name : of.list())
            contents[name] = of.read(name);
        return contents;
    }
    std::vector<std::string> labels(const TForm1& form) const
    {
        return {form.Label1.Caption(), form.Label2.Caption(), form.Label3.Caption()};
    }
    std::vector<TListItem> rows(const TForm1& form) const
    {
        std::vector<TListItem> items;
        for (int i = 0; i < form.ListView1.ItemCount(); ++i)
            items.push_back(form.ListView1.Item(i));
        return items;
    }
};

// Follows one clip through add, make and inspect, where each step relies on what the one before
// left on disk. Button3 adds clips, Button2 writes the headers and Button1 inspects a header.
TEST_F(Window, TheRoadOfOneClip)
{
    const std::string clip = folder.write("clips/a.mp4", std::string(1000, 'x'));
    const std::string clips = folder.path("clips/");
    TForm1 form(",");

    willChoose({clip});
    form.Button3.Click();
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clip, {"1000"}}}));
    EXPECT_EQ(storedDirectory(), clips);

    form.Button2.Click();
    EXPECT_EQ(messages(), std::vector{plain("잘 만들었네요")});
    EXPECT_EQ(folder.list("clips"), (std::vector<std::string>{"a.zav", "a.zav_hdr"}));
    // The header carries the clip's size plus 96: 1000 + 96 = 1096. The inspection below takes the
    // 96 off again and shows 1,000, next to the size of a.zav itself.
    EXPECT_EQ(folder.read("clips/a.zav_hdr"), headerFileBytes(1096, "a"));
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clip, {"1000"}}})) << "the list keeps the name it was given";

    willChoose({folder.path("clips/a.zav_hdr")});
    form.Button1.Click();
    EXPECT_EQ(labels(form), (std::vector<std::string>{"파일명 : a.zav_hdr", "사이즈 : 1,000   (.zav파일 : 1,000) Bytes",
                                                      "타이틀 : a"}));
    EXPECT_EQ(storedDirectory(), clips);
    // Still the one message from the make: a good inspection shows its result in the labels and
    // opens no message box.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Window, StartsWithEmptyLinesAndTheRememberedFolder)
{
    // Stored before the form is built, because the form reads the remembered folder while it is
    // constructed.
    storeDirectory("/somewhere/else/");
    TForm1 form(",");
    EXPECT_EQ(labels(form), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(rows(form), std::vector<TListItem>{});

    willCancel();
    form.Button1.Click();
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].InitialDir, "/somewhere/else/");
    EXPECT_EQ(requests()[0].FileName, "");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Window, CancellingTheInspectionStillStoresTheLastChosenFolder)
{
    storeDirectory("/from/last/run/");
    TForm1 form(",");

    willCancel();
    form.Button1.Click();
    EXPECT_EQ(storedDirectory(), "/from/last/run/") << "nothing was chosen in this run yet: nothing to store";
    EXPECT_EQ(labels(form), (std::vector<std::string>{"", "", ""}));

    const std::string first = folder.write("one/b.zav", "bb");
    const std::string second = folder.write("one/c.zav", "ccc");
    willChoose({first, second});
    form.Button3.Click();
    // Changes the store behind the form's back, so the expectation below can tell a fresh write
    // from a value merely left alone: the cancelled inspection writes one/ over it.
    storeDirectory("/changed/meanwhile/");
    willCancel();
    form.Button1.Click();
    EXPECT_EQ(storedDirectory(), folder.path("one/"));
}

// The file last chosen may be a clip make has renamed since: Enter on it would show
// nothing. Each dialog starts with no name, in the folder last chosen from.
TEST_F(Window, EachDialogStartsWithNoNameInTheRememberedFolder)
{
    storeDirectory("/from/last/run/");
    const std::string clip = folder.write("clips/a.mp4", "aa");
    TForm1 form(",");
    willChoose({clip});
    form.Button3.Click();
    // Renames a.mp4 to a.zav, so the name chosen in the first dialog no longer exists when the
    // next one opens.
    form.Button2.Click();

    willCancel();
    form.Button1.Click();
    const std::string header = folder.path("clips/a.zav_hdr");
    willChoose({header});
    form.Button1.Click();
    willCancel();
    form.Button3.Click();

    ASSERT_EQ(requests().size(), 4u);
    EXPECT_EQ(requests()[0].InitialDir, "/from/last/run/");
    // Request 0 is the first add, which still opens in the stored folder. Requests 1 to 3 are the
    // cancelled inspection, the one that chose a header and the cancelled add; they come after a
    // choice in clips/ and open there.
    for (std::size_t i = 1; i < requests().size(); ++i) {
        EXPECT_EQ(requests()[i].FileName, "") << i;
        EXPECT_EQ(requests()[i].InitialDir, folder.path("clips/")) << i;
    }
    EXPECT_EQ(requests()[1].Filters, (std::vector<widgets::TFileFilter>{{"ZAV_HDR Files (*.zav_hdr)", {"*.zav_hdr"}}}));
    // The cancelled add came after this inspection and must leave its lines standing.
    EXPECT_EQ(form.Label3.Caption(), "타이틀 : a");
}

TEST_F(Window, CancellingTheAddChangesNothing)
{
    const std::string clip = folder.write("clips/a.zav", "a");
    TForm1 form(",");
    willChoose({clip});
    form.Button3.Click();
    // A marker value: were the cancelled add to store its folder as a cancelled inspection does,
    // clips/ would replace it.
    storeDirectory("/kept/");

    willCancel();
    form.Button3.Click();
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clip, {"1"}}}));
    EXPECT_EQ(storedDirectory(), "/kept/");
    EXPECT_EQ(form.OpenDialog1.InitialDir, folder.path("clips/"));
}

TEST_F(Window, AFailedInspectionKeepsTheLinesOfTheLastGoodOne)
{
    const std::string good = folder.write("good/g.zav_hdr", headerFileBytes(96 + 5, "g"));
    // Cut to 37 bytes, too short to be read as a header, while good above is whole and gives 101 -
    // 96 = 5.
    const std::string shortOne = folder.write("short/s.zav_hdr", headerFileBytes(96, "s").substr(0, 37));
    TForm1 form(".");

    willChoose({good});
    form.Button1.Click();
    // No g.zav lies beside the header, so the size line says that the .zav file is missing instead
    // of giving its size.
    const std::vector<std::string> shown{"파일명 : g.zav_hdr", "사이즈 : 5   (.zav파일 없음) Bytes", "타이틀 : g"};
    EXPECT_EQ(labels(form), shown);

    willChoose({shortOne});
    form.Button1.Click();
    EXPECT_EQ(labels(form), shown);
    // The folder is remembered from the choice itself, whether or not the header in it could be
    // read.
    EXPECT_EQ(storedDirectory(), folder.path("short/"));

    willChoose({folder.path("good/missing.zav_hdr")});
    form.Button1.Click();
    EXPECT_EQ(labels(form), shown);
}

TEST_F(Window, SizesOnTheLinesUseTheGivenSeparator)
{
    // 1234567 + 96 is written so that 1234567 is shown: seven digits need two separators, which a
    // size below a million would not test.
    const std::string header = folder.write("m.zav_hdr", headerFileBytes(1234567 + 96, "m"));
    TForm1 form(".");
    willChoose({header});
    form.Button1.Click();
    EXPECT_EQ(form.Label2.Caption(), "사이즈 : 1.234.567   (.zav파일 없음) Bytes");
}

TEST_F(Window, WritingAnEmptyListOnlySaysItIsDone)
{
    TForm1 form(",");
    form.Button2.Click();
    EXPECT_EQ(messages(), std::vector{plain("잘 만들었네요")});
    EXPECT_TRUE(folder.list().empty());
}

TEST_F(Window, WritingKeepsAJournalOfTheRunToTakeItBack)
{
    const std::string clip = folder.write("a.mp4", "aa");
    TForm1 form(",");
    willChoose({clip});
    form.Button3.Click();
    form.Button2.Click();
    std::error_code error;
    const std::vector<std::string> runs = keptRunIds(platform::hostFileServices(), error);
    ASSERT_EQ(runs.size(), 1u);
    const JournalReading reading = readJournal(platform::hostFileServices(), runs[0]);
    ASSERT_TRUE(reading.Run) << reading.Problem;
    EXPECT_EQ(reading.Run->Source, "window");
    ASSERT_EQ(reading.Run->Clips.size(), 1u);
    // The journal keeps the name the clip had in the list, a.mp4, although the file is a.zav by
    // now; taking back needs that name.
    EXPECT_EQ(reading.Run->Clips[0].ListedPath, clip);
}

// The three clips cover the cases a run can leave: a.mp4 is renamed and gets a header, b.mp4 fails
// because b.zav is taken, and c.zav keeps its name but has its old header replaced.
TEST_F(Window, UndoTakesBackTheLastRunAfterAskingAndClearsTheMarks)
{
    const std::string renamed = folder.write("a.mp4", "aa");
    const std::string failed = folder.write("b.mp4", "bb");
    folder.write("b.zav", "another clip");
    const std::string zav = folder.write("c.zav", "cc");
    folder.write("c.zav_hdr", std::string(120, 'o'));
    // Includes the 120 old bytes of c.zav_hdr, so the comparison after the undo proves that the
    // replaced header came back and was not just deleted.
    const auto before = contentsOf(folder);
    TForm1 form(",");
    willChoose({renamed, failed, zav});
    form.Button3.Click();

    // Nothing has been made yet, so the click ends in a plain message and uses up no answer.
    form.UndoLastRunClick();
    EXPECT_EQ(messages().back(), plain("되돌릴 작업이 없어요."));

    form.Button2.Click();
    willAnswer(false);
    form.UndoLastRunClick();
    // When, where, and how many clips will change: the one that failed will not.
    const std::string question = messages().back().text;
    // Two clips change back, a and c. The start of the text is left out of the comparison because
    // it tells when the run was made.
    EXPECT_TRUE(question.ends_with("에 만든 작업을 되돌릴까요?\n폴더: " + folder.path("") + "\n바뀌는 클립: 2개"))
        << question;
    EXPECT_EQ(messages().back().kind, widgets::TMessageKind::Question);
    EXPECT_NE(contentsOf(folder), before) << "answering no takes nothing back";

    willAnswer(true);
    form.UndoLastRunClick();
    EXPECT_EQ(messages().back(), plain("잘 되돌렸어요"));
    EXPECT_EQ(contentsOf(folder), before);
    // The clip the run left keeps its mark, which still holds: its ZAV name is taken.
    for (const TMediaEntry& entry : form.MediaList.entries()) {
        // Entry.Path is compared with the original names: the renamed clip must be listed as a.mp4
        // again, with neither a mark nor a remark, while b.mp4 stays Failed with its remark.
        EXPECT_EQ(entry.State, entry.Path == failed ? TEntryState::Failed : TEntryState::Listed) << entry.Path;
        EXPECT_EQ(entry.Remark.empty(), entry.Path != failed) << entry.Path;
    }

    // The run is still known after it was taken back; a second undo names that state instead of
    // reporting that there is no run, as the first click of this test did.
    form.UndoLastRunClick();
    EXPECT_EQ(messages().back(), plain("마지막 작업은 이미 되돌렸어요."));
}

TEST_F(Window, UndoSaysWhenTheLastRunWasMadeOnTheCommandLine)
{
    const std::string clip = folder.write("elsewhere/x.mp4", "x");
    // Made outside the window with the command line's source string, which is what the question
    // has to show in words. The form is built later and learns of the run from its journal.
    JournaledMake run(MakeRunKind::Journaled, "zavhdr make", {});
    const std::error_code error = run.start();
    ASSERT_FALSE(error) << error.message();
    run.named(clip);
    run.finish();
    TForm1 form(",");
    willAnswer(false);
    form.UndoLastRunClick();
    EXPECT_NE(messages().back().text.find("명령줄(zavhdr make)에서 만든 작업을 되돌릴까요?\n폴더: " +
                                          folder.path("elsewhere/") + "\n바뀌는 클립: 1개"),
              std::string::npos)
        << messages().back().text;
    EXPECT_TRUE(folder.exists("elsewhere/x.zav_hdr"));
}

TEST_F(Window, UndoSaysWhatItSkippedInTheFormOfTheCompletionMessage)
{
    const std::string clip = folder.write("a.mp4", "aa");
    TForm1 form(",");
    willChoose({clip});
    form.Button3.Click();
    form.Button2.Click();
    // Takes the old name again after the run. Renaming a.zav back would overwrite this file, so
    // the undo must leave the clip as it is, header included.
    folder.write("a.mp4", "a new clip under the old name");
    willAnswer(true);
    form.UndoLastRunClick();
    // The text is a heading followed by a line for the skipped clip; details holds that line
    // without the heading. With the only clip skipped, the heading says that none was taken back.
    EXPECT_EQ(messages().back().text,
              "하나도 되돌리지 못했네요.\n" + folder.path("a.zav") + " : 원래 이름의 파일이 이미 있음");
    EXPECT_EQ(messages().back().details, folder.path("a.zav") + " : 원래 이름의 파일이 이미 있음");
    EXPECT_EQ(folder.read("a.mp4"), "a new clip under the old name");
    EXPECT_TRUE(folder.exists("a.zav_hdr"));
}

TEST_F(Window, WritingTellsWhichClipsFailed)
{
    const std::string clip = folder.write("x.mp4", "xx");
    // The name x.mp4 would be renamed to is taken. Make must fail for this clip and leave both
    // files with their bytes, which the last two expectations check.
    folder.write("x.zav", "another clip");
    TForm1 form(",");
    willChoose({clip});
    form.Button3.Click();
    form.Button2.Click();
    ASSERT_EQ(messages().size(), 1u);
    // The wording of the failure is left open; the message must differ from the one for success
    // and must name the clip.
    EXPECT_NE(messages()[0].text, "잘 만들었네요");
    EXPECT_NE(messages()[0].text.find(clip), std::string::npos) << messages()[0].text;
    EXPECT_EQ(folder.read("x.mp4"), "xx");
    EXPECT_EQ(folder.read("x.zav"), "another clip");
}

// The add comes first on purpose: multiple selection or the clip filter left over from it would
// show up in the request of the inspection that follows.
TEST_F(Window, TheDialogSwitchesBetweenItsTwoUses)
{
    const std::string clip = folder.write("c.3gp", "c");
    const std::string missing = folder.path("typed-but-missing.mp4");
    TForm1 form(",");

    willChoose({clip, missing});
    form.Button3.Click();
    willCancel();
    form.Button1.Click();

    ASSERT_EQ(requests().size(), 2u);
    // These references point into the vector of recorded requests, so they are taken after the
    // last click; a further request could move the elements.
    const widgets::TFileRequest& add = requests()[0];
    EXPECT_TRUE(add.MultiSelect);
    EXPECT_EQ(add.Filters, (std::vector<widgets::TFileFilter>{
                               {"ZAV Files (*.zav;*.k3g;*.3gp;*.mp4)", {"*.zav", "*.k3g", "*.3gp", "*.mp4"}}}));
    const widgets::TFileRequest& inspect = requests()[1];
    EXPECT_FALSE(inspect.MultiSelect);
    EXPECT_EQ(inspect.Filters, (std::vector<widgets::TFileFilter>{{"ZAV_HDR Files (*.zav_hdr)", {"*.zav_hdr"}}}));
    for (const widgets::TFileRequest& request : requests()) {
        EXPECT_TRUE(request.HideReadOnly);
        EXPECT_TRUE(request.Resizable);
    }
    // A name that was typed but does not exist is listed all the same, with size 0.
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clip, {"1"}}, {missing, {"0"}}}));
}

// A card's folder of folders (DCIM/100ABCDE/...) gives no clip of its own: the message
// says how many its subfolders hold, which are not added.
TEST_F(Window, ADroppedFolderSaysHowManyClipsItsSubfoldersHold)
{
    const std::string dcim = folder.makeFolder("DCIM");
    folder.write("DCIM/100ABCDE/a.mp4", "a");
    folder.write("DCIM/100ABCDE/b.3gp", "b");
    folder.write("DCIM/100ABCDE/notes.txt", "n");
    folder.write("DCIM/101ABCDE/deeper/c.k3g", "c");
    TForm1 form(",");
    // Three clips are counted: a.mp4, b.3gp and c.k3g, the last one two levels down. notes.txt is
    // not a clip and does not count.
    form.ListView1FilesDropped({dcim});
    EXPECT_EQ(rows(form), std::vector<TListItem>{});
    EXPECT_EQ(messages(), std::vector{plain("하위 폴더에 있는 클립 3개는 넣지 않았어요.")});

    const std::string own = folder.write("DCIM/own.mp4", "own");
    // The same folder now has a clip of its own. That one is added, and the message about the
    // three below it comes again.
    form.ListView1FilesDropped({dcim});
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{own, {"3"}}}));
    EXPECT_EQ(messages().back(), plain("하위 폴더에 있는 클립 3개는 넣지 않았어요."));
    EXPECT_EQ(messages().size(), 2u);
}

// What the program is started with (a file manager's "Open with", %F) joins the list
// as a drop does, once the window shows.
TEST_F(Window, ClipsAndFoldersGivenAtStartJoinTheList)
{
    const std::string clip = folder.write("given/x.mp4", "xx");
    const std::string clips = folder.makeFolder("more");
    const std::string inMore = folder.write("more/y.3gp", "y");
    const std::string notes = folder.write("given/notes.txt", "n");
    TForm1 quiet(",");
    quiet.FormPathsGiven({});
    EXPECT_FALSE(quiet.Visible()) << "none given: the start is as it always was";

    TForm1 form(",");
    form.FormPathsGiven({clip, notes, clips});
    EXPECT_TRUE(form.Visible());
    // The rows follow the order of the arguments, with a folder replaced by the clips directly in
    // it.
    EXPECT_EQ(rows(form), (std::vector<TListItem>{{clip, {"2"}}, {inMore, {"1"}}}));
    EXPECT_EQ(messages(), std::vector{plain("클립이 아닌 파일 1개는 넣지 않았어요.")});
    // The folder remembered is that of the last clip added, more/, not the given/ of the first.
    EXPECT_EQ(storedDirectory(), folder.path("more/"));
}

TEST_F(Window, AStoredValueOfTheWrongTypeIsReportedAtStartUp)
{
    storeDirectoryOfTheWrongType();
    TForm1 form(",");
    // The constructor reads the store, so the error is already recorded before the window is
    // shown; the form goes on with an empty folder.
    EXPECT_EQ(messages(), std::vector{error("Invalid data type for 'InitDirectory'")});
    EXPECT_EQ(form.OpenDialog1.InitialDir, "");
    EXPECT_EQ(labels(form), (std::vector<std::string>{"", "", ""}));

    form.Show();
    EXPECT_TRUE(form.Visible());
    willCancel();
    form.Button1.Click();
    // The value is still a number, so reading it as a folder throws. That shows the cancelled
    // dialog did not write an empty folder over it.
    EXPECT_THROW(storedDirectory(), std::exception) << "nothing chosen: nothing is stored over the value";
    const std::string header = folder.write("h/x.zav_hdr", "short");
    willChoose({header});
    form.Button1.Click();
    EXPECT_EQ(storedDirectory(), folder.path("h/")) << "the next folder chosen mends the store";
}

// The run's folder gone from its place (a card mounted elsewhere): the window asks where
// it is now, by a header in it, and takes the run back there.
TEST_F(Window, UndoFindsTheRunsFolderWhereTheUserShowsItIsNow)
{
    const std::string clip = folder.write("card/a.mp4", "aa");
    TForm1 form(",");
    willChoose({clip});
    form.Button3.Click();
    form.Button2.Click();
    // Goes through char8_t so that the path is read as UTF-8 on any host, not in the host's narrow
    // encoding.
    const auto fsPath = [](const std::string& utf8) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    };
    // The journal still names card/, while the files now lie in card-1/.
    std::filesystem::rename(fsPath(folder.path("card")), fsPath(folder.path("card-1")));

    willAnswer(false);
    form.UndoLastRunClick();
    EXPECT_NE(messages().back().text.find("작업한 폴더가 그 자리에 없어요: " +
                                          PathRules::host().withSeparator(folder.path("card"))),
              std::string::npos)
        << messages().back().text;
    EXPECT_TRUE(folder.exists("card-1/a.zav_hdr")) << "no answer, nothing taken back";

    // Two separate queues are filled here in the order of use: yes to looking for the folder, the
    // header that shows where it is, then yes to taking the run back. Without the second yes the
    // message box would answer no and nothing would change.
    willAnswer(true);
    willChoose({folder.path("card-1/a.zav_hdr")});
    willAnswer(true);
    form.UndoLastRunClick();
    EXPECT_EQ(messages().back(), plain("잘 되돌렸어요"));
    // a.zav has its old name again and the header is gone, all in the new place.
    EXPECT_EQ(folder.list("card-1"), std::vector<std::string>{"a.mp4"});
}

} // namespace
} // namespace zav
