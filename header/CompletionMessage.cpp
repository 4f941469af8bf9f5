// The message that ends a run of header generation, in the program's Korean voice.
#include <algorithm>

#include "header/MakeHeaders.h"

namespace zav {
namespace {

bool succeeded(const HeaderResult& result)
{
    return result.Outcome == HeaderOutcome::Written;
}

// Where the system said why (a refused open, a full disk), its words follow the reason;
// a taken name or a missing clip says it all already.
bool showsSystemError(HeaderOutcome outcome)
{
    return outcome == HeaderOutcome::CannotOpenHeader || outcome == HeaderOutcome::CannotWriteHeader ||
           outcome == HeaderOutcome::CannotRename || outcome == HeaderOutcome::ClipUnmeasurable;
}

} // namespace

std::string failureDescription(const HeaderResult& result)
{
    std::string line = failureReason(result.Outcome);
    if (showsSystemError(result.Outcome) && result.Error)
        line += " (" + result.Error.message() + ")";
    if (result.RenameUndone)
        line += " - 이름은 원래대로 돌려놓았음";
    else if (result.UndoError)
        line += " - .zav로 바뀐 이름을 되돌리지 못했음 (" + result.UndoError.message() + ")";
    return line;
}

std::string failureReason(HeaderOutcome outcome)
{
    switch (outcome) {
    case HeaderOutcome::Written:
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
    }
    return {};
}

std::string completionMessage(const std::vector<HeaderResult>& results)
{
    return completionMessage(results, 0);
}

std::string completionMessage(const std::vector<HeaderResult>& results, std::size_t notAttempted)
{
    const auto written = std::count_if(results.begin(), results.end(), succeeded);
    const auto failed = static_cast<std::ptrdiff_t>(results.size()) - written;
    if (failed == 0 && notAttempted == 0)
        return "잘 만들었네요";
    std::string message =
        written == 0 ? "헤더를 하나도 만들지 못했네요." : "헤더 " + std::to_string(written) + "개를 만들었네요.";
    // Appended piece by piece: g++ 12 at -O3 warns of overlap for a literal plus a number.
    if (written > 0 && failed > 0)
        message.append(" ").append(std::to_string(failed)).append("개는 만들지 못했어요.");
    if (notAttempted > 0)
        message.append(" ").append(std::to_string(notAttempted)).append("개는 하지 않았어요.");
    for (const HeaderResult& result : results) {
        if (!succeeded(result)) {
            message += '\n';
            message += result.ClipPath + " : " + failureDescription(result);
        }
    }
    return message;
}

} // namespace zav
