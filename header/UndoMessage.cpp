// The message that ends taking a run back in the window, in the form and voice of the
// message that ends writing headers.
#include "header/UndoRun.h"

#include <ctime>
#include <set>

#include "base/PathRules.h"

#include "header/CompletionMessage.h"
#include "header/MakeHeaders.h"
#include "platform/Locale.h"

namespace zav {
namespace {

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
    // SystemError gets its text from the error code in the overload below, and None has no reason
    // to give; both end in the empty string.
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

// Meant for a clip whose skipped() holds: with neither step skipped, the text falls through to the
// failed sync. When the rename is skipped as ClipGone, the header is skipped as ClipStaysRenamed,
// and only the missing clip is reported.
std::string undoSkipDescription(const ClipUndo& clip)
{
    // The clip's own step says the most; its header's follows from it.
    if (clip.Rename.Step == UndoStep::Skipped || clip.Header.Step == UndoStep::Skipped)
        return reasonOf(clip.Rename.Step == UndoStep::Skipped ? clip.Rename : clip.Header);
    const std::string why = platform::systemErrorText(clip.SyncError);
    return "되돌렸지만 카드(디스크)에 다 기록됐는지 확인하지 못했음" + (why.empty() ? std::string() : " (" + why + ")");
}

// Clips that had nothing to take back are not mentioned: 3 taken back, 2 skipped and 4 untouched
// give a sentence for the 3, one for the 2, then the reasons. With none skipped the short success
// text is returned, even if nothing was changed.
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

// The number of clips to change comes from the caller, since the summary alone cannot tell what
// undo would still find to do.
std::string undoQuestion(const JournalSummary& run, std::size_t changing)
{
    const auto started = static_cast<std::time_t>(run.Started);
    char when[32];
    // The text takes 16 characters for a four-digit year, so the buffer has room; the returned
    // length, not a terminator, bounds the string built from it.
    const std::size_t length = std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", std::localtime(&started));
    // The set counts a folder listed twice once, so that a run within one folder shows its path
    // instead of a number.
    const std::set<std::string> folders(run.Folders.begin(), run.Folders.end());
    std::string question = std::string(when, length) + "에 " +
                           (run.Source == "window" ? "만든 작업" : "명령줄(" + run.Source + ")에서 만든 작업") +
                           "을 되돌릴까요?\n";
    if (folders.size() == 1)
        question += "폴더: " + *folders.begin() + "\n";
    else
        question += "폴더 " + std::to_string(folders.size()) + "곳\n";
    return question + "바뀌는 클립: " + std::to_string(changing) + "개";
}

// Unlike the closing message, this gives whole paths. Newlines go only between entries, so the
// list has none at its end and is empty when no clip was skipped.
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
