// zavhdr's words for each outcome: every one has a name of its own for JSON and a reason
// of its own for a line, so that no two outcomes read alike.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/Words.h"

namespace zav::cli {
namespace {

// Each name and reason goes into a set, and insert reports false when an equal one is already
// there, so two outcomes that read alike fail at the second. The list is written by hand: a new
// outcome is checked only once it is added here.
TEST(Words, EachOutcomeOfMakeHasItsOwnNameAndReason)
{
    using O = HeaderOutcome;
    std::set<std::string> names, reasons;
    for (HeaderOutcome outcome : {O::ZavNameTaken, O::ClipMissing, O::ClipNotAFile, O::ClipUnmeasurable,
                                  O::ClipTooLarge, O::CannotOpenHeader, O::CannotWriteHeader, O::CannotRename,
                                  O::HeaderIsLink, O::HeaderHasOtherLinks, O::CannotSync, O::FolderTooDeep}) {
        HeaderResult result;
        result.Outcome = outcome;
        // The paths are the same for every outcome, so two reasons cannot pass as different merely
        // because they name different files.
        result.ZavPath = "/c/a.zav";
        result.HeaderPath = "/c/a.zav_hdr";
        const OutcomeWords words = wordsOf(result, ",", Display::Terminal);
        EXPECT_TRUE(names.insert(words.Name).second) << words.Name;
        EXPECT_TRUE(reasons.insert(words.Reason).second) << words.Reason;
        EXPECT_FALSE(words.Reason.empty()) << words.Name;
    }
    // These two share the set of names with the failures above, so a success cannot borrow a
    // failure's name. Their reasons stay out of the other set, where two empty strings would
    // clash.
    for (HeaderOutcome outcome : {O::Written, O::AlreadyRight}) {
        HeaderResult result;
        result.Outcome = outcome;
        const OutcomeWords words = wordsOf(result, ",", Display::Terminal);
        EXPECT_TRUE(names.insert(words.Name).second) << words.Name;
        EXPECT_EQ(words.Reason, "") << words.Name << ": a clip with its header has no reason to give";
    }
}

TEST(Words, EachSkipOfUndoHasItsOwnReasonAndEachStepItsName)
{
    using S = UndoSkip;
    std::set<std::string> reasons;
    for (UndoSkip why :
         {S::ClipChanged, S::ClipGone, S::OldNameTaken, S::HeaderChanged, S::HeaderReplaced, S::HeaderGone,
          S::HeaderIsLink, S::HeaderHasOtherLinks, S::HeaderWasShorter, S::ClipStaysRenamed, S::FolderReplaced}) {
        // The error code is left empty because these reasons come from the skip alone. SystemError
        // is not in the list, since its reason is the error's own message.
        const std::string reason = reasonOf(UndoStepResult{UndoStep::Skipped, why, {}});
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(reasons.insert(reason).second) << reason;
    }
    const std::error_code refused = std::make_error_code(std::errc::permission_denied);
    // Compared with message() rather than a fixed text, because the wording differs between
    // systems.
    EXPECT_EQ(reasonOf(UndoStepResult{UndoStep::Skipped, S::SystemError, refused}), refused.message());

    const std::set<std::string> steps = {stepNameOf(UndoStep::NotNeeded), stepNameOf(UndoStep::Taken),
                                         stepNameOf(UndoStep::Skipped)};
    // If two steps shared a name, the set would hold fewer than three entries and the comparison
    // would fail.
    EXPECT_EQ(steps, (std::set<std::string>{"nothing-to-do", "taken-back", "skipped"}));
}

TEST(Words, EachProblemOfVerifyHasItsOwnNameAndText)
{
    using P = ClipProblem;
    // One verification serves every problem, with only its header path set, so the texts can
    // differ only through the problem itself.
    ClipVerification check;
    check.HeaderPath = "/c/a.zav_hdr";
    std::set<std::string> names, texts;
    for (ClipProblem problem :
         {P::ClipMissing, P::ClipUnmeasurable, P::ClipTooLarge, P::HeaderMissing, P::HeaderUnreadable,
          P::HeaderTooShort, P::WrongSize, P::WrongTitle, P::WrongFixedBytes}) {
        const ProblemWords words = wordsOf(problem, check, ",");
        EXPECT_TRUE(names.insert(words.Name).second) << words.Name;
        EXPECT_TRUE(texts.insert(words.Text).second) << words.Text;
        EXPECT_FALSE(std::string(words.Name).empty());
    }
}

} // namespace
} // namespace zav::cli
