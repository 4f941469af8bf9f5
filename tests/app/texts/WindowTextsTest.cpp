// The window's words: the message that ends writing headers and the words of taking a
// run back, as the core's results read to the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/texts/WindowTexts.h"
#include "platform/Locale.h"

namespace zav {
namespace {

using O = HeaderOutcome;

TEST(CompletionMessage, SaysWellDoneWhenEveryHeaderWasWritten)
{
    // A run without results and a run without failures end in the same words, with no count. Only
    // ClipPath is set here, so a HeaderResult left at its default Outcome passes for a written
    // header.
    EXPECT_EQ(completionMessage({}), "잘 만들었네요");
    HeaderResult written;
    written.ClipPath = "/c/a.mp4";
    EXPECT_EQ(completionMessage({written, written}), "잘 만들었네요");
}

TEST(CompletionMessage, CountsTheHeadersAndListsEachFailedClip)
{
    HeaderResult written;
    written.ClipPath = "/c/a.mp4";
    HeaderResult taken;
    taken.ClipPath = "/c/b.mp4";
    taken.Outcome = O::ZavNameTaken;
    // An error is set here too, yet the line expected for this clip has no system text in
    // parentheses: the outcome's own words already say what happened.
    taken.Error = std::make_error_code(std::errc::file_exists);
    HeaderResult missing;
    missing.ClipPath = "/c/c.mp4";
    missing.Outcome = O::ClipMissing;
    HeaderResult full;
    full.ClipPath = "/c/d.zav";
    full.Outcome = O::CannotWriteHeader;
    full.Error = std::make_error_code(std::errc::no_space_on_device);

    // One written and two failed give the counts 1 and 2. The failed clips follow in the order of
    // the results, and the written one gets no line.
    EXPECT_EQ(completionMessage({written, taken, missing}), "헤더 1개를 만들었네요. 2개는 만들지 못했어요.\n"
                                                            "/c/b.mp4 : 이미 같은 이름의 .zav 파일이 있음\n"
                                                            "/c/c.mp4 : 파일 없음");
    // With nothing written the first sentence carries no number. The system's words are asked for
    // rather than spelled out, since they depend on the host.
    EXPECT_EQ(completionMessage({full}), "헤더를 하나도 만들지 못했네요.\n/c/d.zav : 헤더를 쓸 수 없음 (" +
                                             platform::systemErrorText(full.Error) + ")");
}

TEST(CompletionMessage, NamesTheFirstFailuresAndCountsTheRestWhileTheListHoldsThemAll)
{
    std::vector<HeaderResult> results(400);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Counting from 1000 gives each clip four digits, so every path has 12 + 60 + 13 = 85
        // characters and all are shortened alike.
        results[i].ClipPath = "/media/card/" + std::string(60, 'x') + "/clip" + std::to_string(1000 + i) + ".mp4";
        results[i].Outcome = O::ClipMissing;
    }
    results[0].Outcome = O::Written;
    // Each shown path keeps 16 characters of its start and 44 of its end.
    std::string expected = "헤더 1개를 만들었네요. 399개는 만들지 못했어요. 3개는 하지 않았어요.";
    // The start keeps "/media/card/" and 4 of the x's (12 + 4 = 16), the end 31 x's and the 13
    // characters of "/clip1001.mp4" (31 + 13 = 44).
    for (int clip = 1001; clip <= 1005; ++clip)
        expected += "\n/media/card/xxxx…" + std::string(31, 'x') + "/clip" + std::to_string(clip) + ".mp4 : 파일 없음";
    // Five of the 399 failures are named, which leaves 394. The 3 passed in fills only the
    // sentence on clips not done and is not part of that rest.
    EXPECT_EQ(completionMessage(results, 3), expected + "\n… 외 394개");

    const std::string list = failureList(results);
    // Line breaks stand between the lines and not after the last one, so 399 lines have 398 of
    // them.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 398) << "399 lines, one a failed clip";
    EXPECT_EQ(list.substr(0, list.find('\n')), results[1].ClipPath + " : 파일 없음") << "each path whole";
    EXPECT_EQ(failureList({results[0]}), "");

    HeaderResult hangul;
    // Here 4 + 80 + 6 = 90 characters become 4 and 12 y's, the gap, then 38 y's and 6. A Hangul
    // syllable takes three bytes in UTF-8, so a cut counted in bytes would leave only 8 y's in
    // front.
    hangul.ClipPath = "/영상/" + std::string(80, 'y') + "/끝.mp4";
    hangul.Outcome = O::ClipMissing;
    EXPECT_EQ(completionMessage({hangul}), "헤더를 하나도 만들지 못했네요.\n/영상/" + std::string(12, 'y') + "…" +
                                               std::string(38, 'y') + "/끝.mp4 : 파일 없음")
        << "shortened by characters, never inside one";
}

TEST(CompletionMessage, AClipHeldByAnotherProgramSaysSoInKorean)
{
    HeaderResult held;
    held.ClipPath = "/c/held.mp4";
    held.Outcome = O::ClipUnmeasurable;
    // The busy error is what selects the words about another program; the outcome alone says only
    // that the size could not be read.
    held.Error = std::make_error_code(std::errc::device_or_resource_busy);
    EXPECT_EQ(failureDescription(held), "다른 프로그램이 쓰고 있어서 크기를 읽을 수 없음");
    EXPECT_EQ(sizeUnreadableReason(held.Error), failureDescription(held)) << "as the window's rows say it";

    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    EXPECT_TRUE(sizeUnreadableReason(denied).starts_with("크기를 읽을 수 없음"))
        << sizeUnreadableReason(denied) << ": another reason is not blamed on another program";
}

TEST(CompletionMessage, EveryFailureHasItsOwnReason)
{
    // Keyed by the text, so that emplace refuses a reason seen before and the test names the
    // wording two outcomes share. The outcomes are listed by hand: one added to HeaderOutcome is
    // checked only when it is added here too.
    std::map<std::string, HeaderOutcome> seen;
    for (HeaderOutcome outcome :
         {O::ZavNameTaken, O::ClipMissing, O::ClipNotAFile, O::ClipUnmeasurable, O::ClipTooLarge, O::CannotOpenHeader,
          O::CannotWriteHeader, O::CannotRename, O::HeaderIsLink, O::HeaderHasOtherLinks, O::CannotSync}) {
        const std::string reason = failureReason(outcome);
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(seen.emplace(reason, outcome).second) << reason;
    }
    EXPECT_EQ(failureReason(O::Written), "");
}

// Where each clip failed for the system's reason, each line gives that reason in the
// system's words (errors every host has words for).
TEST(CompletionMessage, EachFailedWriteSaysTheSystemsWords)
{
    HeaderResult x;
    x.ClipPath = "/card/x.zav";
    x.Outcome = O::CannotWriteHeader;
    x.Error = std::make_error_code(std::errc::permission_denied);
    // The copy keeps the outcome, so beyond the path only the error can make the two lines differ.
    HeaderResult y = x;
    y.ClipPath = "/card/y.zav";
    y.Error = std::make_error_code(std::errc::no_space_on_device);
    // With an empty text the comparison below would expect bare parentheses and prove nothing
    // about the system's words.
    ASSERT_FALSE(platform::systemErrorText(x.Error).empty());
    ASSERT_FALSE(platform::systemErrorText(y.Error).empty());
    EXPECT_EQ(completionMessage({x, y}),
              "헤더를 하나도 만들지 못했네요.\n/card/x.zav : 헤더를 쓸 수 없음 (" + platform::systemErrorText(x.Error) +
                  ")\n/card/y.zav : 헤더를 쓸 수 없음 (" + platform::systemErrorText(y.Error) + ")");
}

// Both steps are skipped, the header's only as a consequence of the clip keeping its name. That
// gives the message two reasons to choose from.
ClipUndo oldNameTaken(const std::string& zavPath)
{
    ClipUndo clip;
    clip.ZavPath = zavPath;
    clip.Rename = {UndoStep::Skipped, UndoSkip::OldNameTaken, {}};
    clip.Header = {UndoStep::Skipped, UndoSkip::ClipStaysRenamed, {}};
    return clip;
}

TEST(UndoMessage, SaysWhatWasTakenBackAndWhyTheRestWasLeft)
{
    // The first two counts are the clips taken back and the clips left. With none left the short
    // text is used, and a third count of 1 adds nothing to it.
    EXPECT_EQ(undoMessage({3, 0, 1}, {}), "잘 되돌렸어요");

    const ClipUndo taken = oldNameTaken("/c/b.zav");
    EXPECT_EQ(undoMessage({2, 1, 0}, {taken}), "클립 2개를 되돌렸어요. 1개는 되돌리지 못했어요.\n"
                                               "/c/b.zav : 원래 이름의 파일이 이미 있음")
        << "the clip's own step says why, not its header's";
    EXPECT_EQ(undoSkipList({taken}), "/c/b.zav : 원래 이름의 파일이 이미 있음");

    ClipUndo refused;
    refused.ZavPath = "/c/c.zav";
    refused.Header = {UndoStep::Skipped, UndoSkip::SystemError, std::make_error_code(std::errc::permission_denied)};
    ASSERT_FALSE(platform::systemErrorText(refused.Header.Error).empty());
    EXPECT_EQ(undoSkipDescription(refused), platform::systemErrorText(refused.Header.Error))
        << "a refused step says the system's words";

    // Seven clips give a headline, five named lines and one for the other 7 - 5 = 2: seven lines
    // with six breaks.
    const std::vector<ClipUndo> many(7, taken);
    const std::string message = undoMessage({0, 7, 0}, many);
    EXPECT_TRUE(message.starts_with("하나도 되돌리지 못했네요.\n")) << message;
    EXPECT_TRUE(message.ends_with("\n… 외 2개")) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 6) << "five clips named, the rest counted";
}

// Undo syncs what it changed before it reports it: a clip whose sync failed is said to be
// taken back but not confirmed on the card, with the system's reason.
TEST(UndoMessage, AnUnconfirmedClipSaysTheCardDidNotConfirmIt)
{
    ClipUndo clip;
    clip.ZavPath = "/c/a.zav";
    // No step was skipped here, so the description can come only from SyncError.
    clip.Rename.Step = UndoStep::Taken;
    clip.SyncError = std::make_error_code(std::errc::read_only_file_system);
    ASSERT_FALSE(platform::systemErrorText(clip.SyncError).empty());
    EXPECT_EQ(undoSkipDescription(clip), "되돌렸지만 카드(디스크)에 다 기록됐는지 확인하지 못했음 (" +
                                             platform::systemErrorText(clip.SyncError) + ")");
}

TEST(UndoMessage, TheQuestionSaysWhereTheRunWasMadeAndWhatChanges)
{
    JournalSummary run;
    run.Source = "window";
    // The same folder twice counts as one and is named; the two different ones further down are
    // only counted. The number of clips is the second argument and does not follow from the
    // folders.
    run.Folders = {"/card/DCIM/", "/card/DCIM/"};
    const std::string fromWindow = undoQuestion(run, 2);
    EXPECT_TRUE(fromWindow.ends_with("에 만든 작업을 되돌릴까요?\n폴더: /card/DCIM/\n바뀌는 클립: 2개")) << fromWindow;

    run.Source = "zavhdr make";
    run.Folders = {"/card/A/", "/card/B/"};
    const std::string fromCommandLine = undoQuestion(run, 1);
    EXPECT_TRUE(
        fromCommandLine.ends_with("에 명령줄(zavhdr make)에서 만든 작업을 되돌릴까요?\n폴더 2곳\n바뀌는 클립: 1개"))
        << fromCommandLine;

    // A journal damaged part way: only the clips before the damage go back, and the question says so.
    run.Recorded = JournalSummary::Record::Damaged;
    // The source and folders are still those of the command line run; the damage only adds a last
    // line after the clip count.
    const std::string damaged = undoQuestion(run, 1);
    EXPECT_TRUE(damaged.ends_with("바뀌는 클립: 1개\n작업 기록이 일부 손상되어서 손상되기 전까지만 되돌려요."))
        << damaged;
}

} // namespace
} // namespace zav
