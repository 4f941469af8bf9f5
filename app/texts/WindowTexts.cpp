/*
 * Words what making headers and undoing them came to, as the Korean text the window shows. Each
 * kind of run has two forms: a message with counts, which names clips by shortened paths, and a
 * list of the clips that went wrong, one to a line with the whole path. Both forms take their
 * reasons from the same description functions, so a clip is explained alike in either. The
 * functions keep no state and show nothing themselves; the window passes the strings to its
 * dialogs.
 */
#include "app/texts/WindowTexts.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "platform/Locale.h"

namespace zav {
namespace {

bool succeeded(const HeaderResult& result)
{
    return endsWithItsHeader(result);
}

// completionMessage subtracts these from the succeeded ones, so a result counted here has to pass
// succeeded as well, or the number written comes out too low.
bool alreadyRight(const HeaderResult& result)
{
    return result.Outcome == HeaderOutcome::AlreadyRight;
}

// Where the system said why (a refused open, a full disk), its words follow the reason;
// a taken name or a missing clip says it all already.
bool showsSystemError(HeaderOutcome outcome)
{
    return outcome == HeaderOutcome::CannotOpenHeader || outcome == HeaderOutcome::CannotWriteHeader ||
           outcome == HeaderOutcome::CannotRename || outcome == HeaderOutcome::ClipUnmeasurable ||
           outcome == HeaderOutcome::CannotSync;
}

// The system's words in brackets, where it has some in the user's language.
std::string inBrackets(const std::error_code& error)
{
    const std::string text = platform::systemErrorText(error);
    // An empty text is given back as it is, so that no empty brackets follow the reason.
    return text.empty() ? text : " (" + text + ")";
}

// A clip that another program holds open (Windows lets nobody else read it).
bool heldByAnotherProgram(const HeaderResult& result)
{
    return result.Outcome == HeaderOutcome::ClipUnmeasurable && result.Error == std::errc::device_or_resource_busy;
}

// Why undo left a clip, as its step says it.
const char* reasonOf(UndoSkip why)
{
    switch (why) {
    case UndoSkip::ClipChanged:
        return "클립이 작업 뒤에 바뀌었음";
    case UndoSkip::ClipGone:
        return "클립 파일 없음";
    case UndoSkip::OldNameTaken:
        return "원래 이름의 파일이 이미 있음";
    case UndoSkip::HeaderChanged:
        return "헤더가 작업 뒤에 다시 쓰였음";
    case UndoSkip::HeaderReplaced:
        return "헤더 자리에 다른 파일이 있음";
    case UndoSkip::HeaderGone:
        return "헤더 파일 없음";
    case UndoSkip::HeaderIsLink:
        return "헤더 자리에 링크가 있음";
    case UndoSkip::HeaderHasOtherLinks:
        return "헤더 파일에 다른 이름(하드 링크)이 있음";
    case UndoSkip::HeaderWasShorter:
        return "원래 헤더가 96바이트보다 짧아서 되돌릴 수 없음";
    case UndoSkip::ClipStaysRenamed:
        return "이름을 되돌리지 못해서 헤더도 그대로 둠";
    case UndoSkip::FolderReplaced:
        return "작업한 폴더 자리에 다른 폴더가 있음";
    // No fixed words for these two: a system error is worded from the step's own Error by the
    // overload below, which has to be the one called for a whole step.
    case UndoSkip::SystemError:
    case UndoSkip::None:
        break;
    }
    return "";
}

std::string reasonOf(const UndoStepResult& step)
{
    return step.Why == UndoSkip::SystemError ? platform::systemErrorText(step.Error) : reasonOf(step.Why);
}

} // namespace

// Keeps the first 16 and the last 44 characters with one "…" between, so a cut path is 61
// characters long. A path of 61 is therefore left whole, as cutting it would save nothing; one of
// 62 loses two characters and gains the mark.
std::string shortenedPath(const std::string& path)
{
    constexpr std::size_t Head = 16;
    constexpr std::size_t Tail = 44;
    // Counted in characters, never cutting one of UTF-8's multi-byte sequences.
    std::vector<std::size_t> starts;
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character. "가" is
    // three bytes but adds one entry.
    for (std::size_t i = 0; i < path.size(); ++i)
        if ((static_cast<unsigned char>(path[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    if (starts.size() <= Head + Tail + 1)
        return path;
    // starts[Head] is the byte where the 17th character begins, so the first part ends just before
    // it. The length check above keeps both indexes inside starts.
    return path.substr(0, starts[Head]) + "…" + path.substr(starts[starts.size() - Tail]);
}

// Builds the line in up to three parts: the reason, the system's words where they add something,
// and what became of the clip's name. A header that could not be written after a rename that was
// then reversed gives "헤더를 쓸 수 없음 (…) - 이름은 원래대로 돌려놓았음".
std::string failureDescription(const HeaderResult& result)
{
    if (heldByAnotherProgram(result))
        return sizeUnreadableReason(result.Error);
    std::string line = failureReason(result.Outcome);
    if (showsSystemError(result.Outcome))
        line += inBrackets(result.Error);
    if (result.RenameUndone)
        line += " - 이름은 원래대로 돌려놓았음";
    else if (result.UndoError)
        line += " - .zav로 바뀐 이름을 되돌리지 못했음" + inBrackets(result.UndoError);
    return line;
}

// Also used for the hint of a listed row, so a clip held by another program reads the same before
// a run and after it. That case needs no system words in brackets.
std::string sizeUnreadableReason(const std::error_code& error)
{
    if (error == std::errc::device_or_resource_busy)
        return "다른 프로그램이 쓰고 있어서 크기를 읽을 수 없음";
    return failureReason(HeaderOutcome::ClipUnmeasurable) + inBrackets(error);
}

std::string failureReason(HeaderOutcome outcome)
{
    switch (outcome) {
    case HeaderOutcome::Written:
    case HeaderOutcome::AlreadyRight:
        return {};
    case HeaderOutcome::ZavNameTaken:
        return "이미 같은 이름의 .zav 파일이 있음";
    case HeaderOutcome::ClipMissing:
        return "파일 없음";
    case HeaderOutcome::ClipUnmeasurable:
        return "크기를 읽을 수 없음";
    case HeaderOutcome::ClipTooLarge:
        return "파일이 너무 커서 헤더에 크기를 적을 수 없음";
    case HeaderOutcome::CannotOpenHeader:
        return "헤더 파일을 열거나 만들 수 없음";
    case HeaderOutcome::CannotWriteHeader:
        return "헤더를 쓸 수 없음";
    case HeaderOutcome::CannotRename:
        return ".zav로 이름을 바꿀 수 없음";
    case HeaderOutcome::ClipNotAFile:
        return "파일이 아님 (폴더나 장치)";
    case HeaderOutcome::HeaderIsLink:
        return "헤더 자리에 링크가 있어서 쓰지 않았음";
    case HeaderOutcome::HeaderHasOtherLinks:
        return "헤더 파일에 다른 이름(하드 링크)이 있어서 쓰지 않았음";
    case HeaderOutcome::CannotSync:
        return "헤더를 썼지만 카드(디스크)에 다 기록됐는지 확인하지 못했음";
    case HeaderOutcome::FolderTooDeep:
        return "폴더 경로가 너무 길어서 되돌릴 수 없기 때문에 만들지 않았음";
    }
    return {};
}

std::string completionMessage(const std::vector<HeaderResult>& results)
{
    return completionMessage(results, 0);
}

// With 10 results, of which 3 failed and 2 were already right, and 4 clips not attempted, 7
// succeeded and 5 were written. The message says 5 made, 3 failed and 4 not done, then on its own
// line that 2 were left alone, and then names the failures.
std::string completionMessage(const std::vector<HeaderResult>& results, std::size_t notAttempted)
{
    const auto succeededCount = std::count_if(results.begin(), results.end(), succeeded);
    const auto right = std::count_if(results.begin(), results.end(), alreadyRight);
    const auto written = succeededCount - right;
    // std::count_if gives a signed count, so the size is made signed before the subtraction.
    const auto failed = static_cast<std::ptrdiff_t>(results.size()) - succeededCount;
    // A header already right is not written again; the message counts them apart.
    const std::string leftAlone =
        right == 0 ? std::string() : "\n이미 맞는 헤더 " + std::to_string(right) + "개는 다시 쓰지 않았어요.";
    // Clips not attempted also rule out the plain success message, so a run stopped early without
    // a failure still says how many remain.
    if (failed == 0 && notAttempted == 0)
        return "잘 만들었네요" + leftAlone;
    std::string message =
        written == 0 ? "헤더를 하나도 만들지 못했네요." : "헤더 " + std::to_string(written) + "개를 만들었네요.";
    // Appended piece by piece: g++ 12 at -O3 warns of overlap for a literal plus a number.
    if (written > 0 && failed > 0)
        message.append(" ").append(std::to_string(failed)).append("개는 만들지 못했어요.");
    if (notAttempted > 0)
        message.append(" ").append(std::to_string(notAttempted)).append("개는 하지 않았어요.");
    return message + leftAlone +
           namedFailures(
               results, [](const HeaderResult& result) { return !succeeded(result); },
               [](const HeaderResult& result) {
                   return shortenedPath(result.ClipPath) + " : " + failureDescription(result);
               });
}

std::string failureList(const std::vector<HeaderResult>& results)
{
    std::string list;
    for (const HeaderResult& result : results) {
        if (!succeeded(result)) {
            if (!list.empty())
                list += '\n';
            list += result.ClipPath + " : " + failureDescription(result);
        }
    }
    return list;
}

std::string undoSkipDescription(const ClipUndo& clip)
{
    // The clip's own step says the most; its header's follows from it.
    if (clip.Rename.Step == UndoStep::Skipped || clip.Header.Step == UndoStep::Skipped)
        return reasonOf(clip.Rename.Step == UndoStep::Skipped ? clip.Rename : clip.Header);
    // Neither step was skipped here, so what is left to tell is that the undo was done but not
    // confirmed on the disk.
    return "되돌렸지만 카드(디스크)에 다 기록됐는지 확인하지 못했음" + inBrackets(clip.SyncError);
}

// The numbers come from counts, while skipped only supplies the clips to name. With 5 taken back
// and 2 skipped both numbers are said; with none taken back the first sentence covers them all and
// the skipped count is left out.
std::string undoMessage(const UndoCounts& counts, const std::vector<ClipUndo>& skipped)
{
    if (counts.Skipped == 0)
        return "잘 되돌렸어요";
    std::string message = counts.TakenBack == 0 ? std::string("하나도 되돌리지 못했네요.")
                                                : "클립 " + std::to_string(counts.TakenBack) + "개를 되돌렸어요.";
    if (counts.TakenBack > 0)
        message.append(" ").append(std::to_string(counts.Skipped)).append("개는 되돌리지 못했어요.");
    return message +
           namedFailures(
               skipped, [](const ClipUndo& clip) { return clip.skipped(); },
               [](const ClipUndo& clip) { return shortenedPath(clip.ZavPath) + " : " + undoSkipDescription(clip); });
}

std::string localTimeOf(std::int64_t seconds)
{
    const auto when = static_cast<std::time_t>(seconds);
    char text[32];
    // The text takes 16 characters for a four-digit year, well within the buffer. std::localtime
    // returns storage that later calls overwrite, so its result is used at once and not kept.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&when));
    return std::string(text, length);
}

std::string undoQuestion(const JournalSummary& run, std::size_t changing)
{
    // The set drops repeated folders: A, A and B are told as 2 places, and A twice as the single
    // folder A with its path.
    const std::set<std::string> folders(run.Folders.begin(), run.Folders.end());
    std::string question = localTimeOf(run.Started) + "에 " +
                           (run.Source == "window" ? "만든 작업" : "명령줄(" + run.Source + ")에서 만든 작업") +
                           "을 되돌릴까요?\n";
    if (folders.size() == 1)
        question += "폴더: " + *folders.begin() + "\n";
    else
        question += "폴더 " + std::to_string(folders.size()) + "곳\n";
    question += "바뀌는 클립: " + std::to_string(changing) + "개";
    if (reachOf(run) == UndoReach::UpToTheDamage)
        question += "\n작업 기록이 일부 손상되어서 손상되기 전까지만 되돌려요.";
    return question;
}

// TakeBack is no refusal and gives an empty string; takeBackAsking comes here only for the other
// verdicts. lastRun is true for Ctrl+Z and false for a run chosen in the list, which picks the
// wording for one already undone.
std::string undoRefusal(UndoVerdict verdict, bool lastRun)
{
    switch (verdict) {
    case UndoVerdict::TakeBack:
        break;
    case UndoVerdict::AlreadyUndone:
        return lastRun ? "마지막 작업은 이미 되돌렸어요." : "이 작업은 이미 되돌렸어요.";
    case UndoVerdict::Going:
        return "마지막 작업이 아직 진행 중이라서 되돌리지 않았어요. 작업이 끝난 뒤에 다시 해 주세요.";
    case UndoVerdict::NoneKept:
        return "되돌릴 작업이 없어요.";
    case UndoVerdict::Unknown:
        return "이 작업의 기록이 이제 없어요.";
    case UndoVerdict::Unreadable:
        return "작업 기록을 읽을 수 없어서 아무것도 되돌리지 않았어요.";
    }
    return {};
}

// Empty when no clip was skipped. Clips are named by their .zav path, as in undoMessage, but
// unshortened.
std::string undoSkipList(const std::vector<ClipUndo>& skipped)
{
    std::string list;
    for (const ClipUndo& clip : skipped) {
        if (clip.skipped()) {
            if (!list.empty())
                list += '\n';
            list += clip.ZavPath + " : " + undoSkipDescription(clip);
        }
    }
    return list;
}

} // namespace zav
