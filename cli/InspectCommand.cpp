/*
 * Inspects the named headers one by one and writes each result before reading the next, as text
 * lines or as an object of one JSON array. A failed header goes to the error stream, and with JSON
 * into the array too, and the run carries on with the rest. The progress line is put aside before
 * each result, since both may share a terminal.
 */
#include "cli/InspectCommand.h"

#include <optional>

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
        // Said as the other commands say it of a path that is not there.
        if (result.Error == std::errc::no_such_file_or_directory)
            return "no such file or folder";
        return "cannot open the header: " + result.Error.message();
    case InspectionFailure::CannotRead:
        return "cannot read the header: " + result.Error.message();
    // Built from the length and the two record sizes, as a short file comes with no system error
    // to quote.
    case InspectionFailure::TooShort:
        return counted(result.Length, "byte", "bytes") + "; a header is " + std::to_string(THeaderRecord::Size) +
               ", and at least its first " + std::to_string(THeaderRecord::ReadSize) + " are needed to read it";
    case InspectionFailure::None:
        break;
    }
    return {};
}

// These words are the "outcome" values in the JSON, so changing one breaks scripts that compare
// them.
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
    // A failed header gives an object of just path, outcome and error; leaving here also keeps the
    // dereference below from touching an empty optional.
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

} // namespace

int runInspect(const InspectOptions& options, const Console& console)
{
    Progress progress(console);
    progress.begin("reading headers", options.Headers.size());
    // Holds a writer only with --json, and so doubles as the test for the output form. With no
    // headers at all, finish still writes an empty array.
    std::optional<JsonArrayWriter> json;
    if (options.Json)
        json.emplace(console.Out);
    bool allRead = true;
    bool first = true;
    for (const std::string& header : options.Headers) {
        const InspectionResult result = inspectHeaderFile(header);
        progress.beforeOutput();
        if (json)
            json->add(jsonOf(header, result, console));
        if (!result.Inspected) {
            allRead = false;
            reportError(console, header, failureText(result));
        } else if (!json) {
            // The blank line goes between printed headers, and a failed one does not count: if the
            // second of three fails, standard output holds the first, one blank line and the
            // third.
            if (!first)
                console.Out << '\n';
            first = false;
            for (const std::string& line : informationLinesOf(*result.Inspected, console.Separator))
                console.Out << escapeControls(line) << '\n';
        }
        progress.advance();
    }
    progress.finish();
    if (json)
        json->finish();
    // One unreadable header is enough for status 1, however many others were read.
    return allRead ? AllSucceeded : SomethingFailed;
}

} // namespace zav::cli
