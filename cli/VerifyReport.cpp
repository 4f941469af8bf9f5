/*
 * Turns what verification found into output: escaped lines for a person, and JSON objects that
 * carry paths unescaped for a script. For a checked clip both forms draw on wordsOf, the lines on
 * its Text and the JSON on its Name, so they agree on what was found. A header without a clip and
 * a clip not made yet come as a path alone, so their words stand here and PathRules derives the
 * missing file's name.
 */
#include "cli/VerifyReport.h"

#include "cli/TextOutput.h"
#include "cli/Words.h"
#include "header/HeaderRecord.h"
#include "base/PathRules.h"
#include "platform/CodePage.h"

namespace zav::cli {
namespace {

// A header of any other length, or a check that ended in an error, gives false, and jsonOf then
// leaves out the recorded and expected sizes and titles.
bool headerWasCompared(const ClipVerification& check)
{
    return check.HeaderLength == THeaderRecord::Size && !check.Error;
}

} // namespace

std::vector<std::string> problemLines(const ClipVerification& check, const Console& console)
{
    std::vector<std::string> lines;
    for (ClipProblem problem : check.Problems)
        lines.push_back(escapeControls(check.ClipPath) + ": " + wordsOf(problem, check, console.Separator).Text);
    return lines;
}

std::string orphanLine(const std::string& headerPath)
{
    return escapeControls(headerPath) + ": a header with no clip (" +
           fileNameOf(PathRules::host().companionClipOf(headerPath), Display::Terminal) + " is missing)";
}

std::string unmadeLine(const std::string& clipPath)
{
    return escapeControls(clipPath) + ": not made yet (no " +
           fileNameOf(PathRules::host().zavNameOf(clipPath), Display::Terminal) + "); run zavhdr make to make it";
}

std::string summaryLine(std::size_t clips, std::size_t problems)
{
    // Both counts must be zero: with no clip but one problem, the line still gives the counts.
    if (clips == 0 && problems == 0)
        return "nothing checked: no .zav clip or .zav_hdr header found";
    return counted(clips, "clip", "clips") + " checked, " +
           (problems == 0 ? std::string("no problems") : counted(problems, "problem", "problems")) + " found";
}

nlohmann::ordered_json jsonOf(const ClipVerification& check, const Console& console)
{
    // Made as an array from the start, so a clip without problems reports [] and not null.
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (ClipProblem problem : check.Problems)
        problems.push_back(wordsOf(problem, check, console.Separator).Name);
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
    // The offset has a meaning only with this problem; a missing key cannot be taken for offset 0.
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
    // "problems" is an array even for a single finding, so a script reads it as it reads jsonOf's.
    return {
        {"path", clipPath},
        {"outcome", "problem"},
        {"problems", nlohmann::ordered_json::array({"not-made"})},
        {"zav_path", PathRules::host().zavNameOf(clipPath)},
    };
}

} // namespace zav::cli
