#include "cli/InspectCommand.h"

#include <algorithm>

#include "cli/JsonOutput.h"
#include "cli/Progress.h"
#include "cli/TextOutput.h"
#include "header/InspectHeader.h"
#include "platform/CodePage.h"

namespace zav::cli {
namespace {

std::string failureText(const InspectionResult& result)
{
    switch (result.Failure) {
    case InspectionFailure::CannotOpen:
        return "cannot open the header: " + result.Error.message();
    case InspectionFailure::CannotRead:
        return "cannot read the header: " + result.Error.message();
    case InspectionFailure::TooShort:
        return "too short for a header (fewer than 38 bytes)";
    case InspectionFailure::None:
        break;
    }
    return {};
}

const char* outcomeName(InspectionFailure failure)
{
    switch (failure) {
    case InspectionFailure::CannotOpen:
        return "cannot-open";
    case InspectionFailure::CannotRead:
        return "cannot-read";
    case InspectionFailure::TooShort:
        return "too-short";
    case InspectionFailure::None:
        break;
    }
    return "read";
}

nlohmann::ordered_json jsonOf(const std::string& path, const InspectionResult& result, const Console& console)
{
    nlohmann::ordered_json object = {{"path", path}, {"outcome", outcomeName(result.Failure)}};
    if (!result.Inspected) {
        object["error"] = failureText(result);
        return object;
    }
    const InspectedHeader& inspected = *result.Inspected;
    const InformationLines lines = informationLinesOf(inspected, console.Separator);
    object["lines"] = lines;
    object["recorded_size"] = inspected.Header.RecordedSize;
    // What the header says the clip holds: the recorded size less 96, wrapping as the header does.
    object["recorded_clip_size"] = static_cast<std::uint32_t>(inspected.Header.RecordedSize - THeaderRecord::Size);
    object["clip"] = inspected.CompanionClip;
    object["clip_size"] = inspected.ClipSize;
    object["title"] = platform::hostTextFromNarrow(inspected.Header.Title);
    return object;
}

void printText(const std::vector<std::string>& paths, const std::vector<InspectionResult>& results,
               const Console& console)
{
    bool first = true;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i].Inspected) {
            reportError(console, paths[i], failureText(results[i]));
            continue;
        }
        if (!first)
            console.Out << '\n';
        first = false;
        for (const std::string& line : informationLinesOf(*results[i].Inspected, console.Separator))
            console.Out << escapeControls(line) << '\n';
    }
}

} // namespace

int runInspect(const InspectOptions& options, const Console& console)
{
    std::vector<InspectionResult> results;
    Progress progress(console);
    progress.begin("reading headers", options.Headers.size());
    for (const std::string& header : options.Headers) {
        results.push_back(inspectHeaderFile(header));
        progress.advance();
    }
    progress.finish();

    if (options.Json) {
        nlohmann::ordered_json document = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < results.size(); ++i)
            document.push_back(jsonOf(options.Headers[i], results[i], console));
        printJson(console.Out, document);
        for (std::size_t i = 0; i < results.size(); ++i)
            if (!results[i].Inspected)
                reportError(console, options.Headers[i], failureText(results[i]));
    } else {
        printText(options.Headers, results, console);
    }
    const bool allRead =
        std::all_of(results.begin(), results.end(), [](const auto& r) { return r.Inspected.has_value(); });
    return allRead ? AllSucceeded : SomethingFailed;
}

} // namespace zav::cli
