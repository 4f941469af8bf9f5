#include "cli/VerifyReport.h"

#include "cli/TextOutput.h"
#include "header/HeaderRecord.h"
#include "base/PathRules.h"
#include "base/SizeText.h"
#include "platform/CodePage.h"

namespace zav::cli {
namespace {

std::string nameOf(const std::string& path)
{
    return escapeControls(PathRules::host().fileName(path));
}

std::string quotedTitle(const std::string& titleBytes)
{
    std::string quoted = "\"";
    quoted += escapeControls(platform::hostTextFromNarrow(titleBytes));
    return quoted + '"';
}

// The clip size a recorded size stands for, wrapping as the header's arithmetic does.
std::uint32_t recordedClipSize(std::uint32_t recordedSize)
{
    return recordedSize - static_cast<std::uint32_t>(THeaderRecord::Size);
}

std::string problemText(ClipProblem problem, const ClipVerification& check, const Console& console)
{
    const auto size = [&](std::int64_t value) { return formatSize(value, console.Separator); };
    switch (problem) {
    case ClipProblem::ClipMissing:
        return "the clip is missing";
    case ClipProblem::ClipUnmeasurable:
        return "the clip could not be measured (is another program using it?)";
    case ClipProblem::ClipTooLarge:
        return "the clip's " + size(check.ClipSize) + " bytes are more than a header can record";
    case ClipProblem::HeaderMissing:
        return "no header (" + nameOf(check.HeaderPath) + " is missing)";
    case ClipProblem::HeaderUnreadable:
        return "cannot read the header " + nameOf(check.HeaderPath) + ": " + check.Error.message();
    case ClipProblem::HeaderTooShort:
        return "the header " + nameOf(check.HeaderPath) + " is too short: " + size(check.HeaderLength) +
               " bytes, not 96";
    case ClipProblem::WrongSize:
        return "the header records " + size(recordedClipSize(check.RecordedSize)) + " bytes, the clip has " +
               size(check.ClipSize);
    case ClipProblem::WrongTitle:
        return "the header's title is " + quotedTitle(check.Title) + ", not " + quotedTitle(check.ExpectedTitle);
    case ClipProblem::WrongFixedBytes:
        return "the header's fixed bytes are wrong (from offset " + std::to_string(check.FixedBytesMismatchAt) + ")";
    }
    return {};
}

const char* problemName(ClipProblem problem)
{
    switch (problem) {
    case ClipProblem::ClipMissing:
        return "clip-missing";
    case ClipProblem::ClipUnmeasurable:
        return "clip-unmeasurable";
    case ClipProblem::ClipTooLarge:
        return "clip-too-large";
    case ClipProblem::HeaderMissing:
        return "header-missing";
    case ClipProblem::HeaderUnreadable:
        return "header-unreadable";
    case ClipProblem::HeaderTooShort:
        return "header-too-short";
    case ClipProblem::WrongSize:
        return "wrong-size";
    case ClipProblem::WrongTitle:
        return "wrong-title";
    case ClipProblem::WrongFixedBytes:
        return "wrong-fixed-bytes";
    }
    return "";
}

bool headerWasCompared(const ClipVerification& check)
{
    return check.HeaderLength == THeaderRecord::Size && !check.Error;
}

} // namespace

std::vector<std::string> problemLines(const ClipVerification& check, const Console& console)
{
    std::vector<std::string> lines;
    for (ClipProblem problem : check.Problems)
        lines.push_back(escapeControls(check.ClipPath) + ": " + problemText(problem, check, console));
    return lines;
}

std::string orphanLine(const std::string& headerPath)
{
    return escapeControls(headerPath) + ": a header with no clip (" +
           nameOf(PathRules::host().companionClipOf(headerPath)) + " is missing)";
}

std::string unmadeLine(const std::string& clipPath)
{
    return escapeControls(clipPath) + ": not made yet (no " + nameOf(PathRules::host().zavNameOf(clipPath)) +
           "); run zavhdr make to make it";
}

std::string summaryLine(std::size_t clips, std::size_t problems)
{
    if (clips == 0 && problems == 0)
        return "nothing checked: no .zav clip or .zav_hdr header found";
    return counted(clips, "clip", "clips") + " checked, " +
           (problems == 0 ? std::string("no problems") : counted(problems, "problem", "problems")) + " found";
}

nlohmann::ordered_json jsonOf(const ClipVerification& check)
{
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (ClipProblem problem : check.Problems)
        problems.push_back(problemName(problem));
    nlohmann::ordered_json object = {
        {"path", check.ClipPath},      {"outcome", check.matches() ? "ok" : "problem"},
        {"problems", problems},        {"header_path", check.HeaderPath},
        {"clip_size", check.ClipSize}, {"header_length", check.HeaderLength},
    };
    if (headerWasCompared(check)) {
        object["recorded_size"] = check.RecordedSize;
        object["expected_recorded_size"] = check.ExpectedRecordedSize;
        object["title"] = platform::hostTextFromNarrow(check.Title);
        object["expected_title"] = platform::hostTextFromNarrow(check.ExpectedTitle);
    }
    if (check.has(ClipProblem::WrongFixedBytes))
        object["fixed_bytes_wrong_from"] = check.FixedBytesMismatchAt;
    if (check.Error)
        object["error"] = check.Error.message();
    return object;
}

nlohmann::ordered_json orphanJson(const std::string& headerPath)
{
    return {
        {"path", headerPath},
        {"outcome", "problem"},
        {"problems", nlohmann::ordered_json::array({"header-without-clip"})},
        {"clip_path", PathRules::host().companionClipOf(headerPath)},
    };
}

nlohmann::ordered_json unmadeJson(const std::string& clipPath)
{
    return {
        {"path", clipPath},
        {"outcome", "problem"},
        {"problems", nlohmann::ordered_json::array({"not-made"})},
        {"zav_path", PathRules::host().zavNameOf(clipPath)},
    };
}

} // namespace zav::cli
