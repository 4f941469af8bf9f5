/*
 * Reads the named header files one by one and shows what each records, as text lines or as one
 * JSON array. runInspect reads a file and reportHeader writes the result; a single false from it
 * makes the exit status SomethingFailed, yet the remaining files are still read. A file that could
 * not be read gets only an error, while one with wrong contents has its fields shown and then the
 * problem.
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
    // The message is built from the length, as this case is about the file's size and not an error
    // of the system.
    case InspectionFailure::TooShort:
        return counted(result.Length, "byte", "bytes") + "; a header is " + std::to_string(THeaderRecord::Size) +
               ", and at least its first " + std::to_string(THeaderRecord::ReadSize) + " are needed to read it";
    case InspectionFailure::None:
        break;
    }
    return {};
}

// Said of a file read whose bytes are not a whole header's, as verify says it; empty for a header.
std::string problemText(const InspectedHeader& inspected)
{
    // The length is tested first: 95 bytes give "not a whole header: 95 bytes, not 96", whatever
    // the fixed bytes hold. An offset of 0 below means that those are right.
    if (inspected.Length < THeaderRecord::Size)
        return "not a whole header: " + counted(inspected.Length, "byte", "bytes") + ", not " +
               std::to_string(THeaderRecord::Size);
    if (inspected.FixedBytesWrongFrom != 0)
        return "not a header: its fixed bytes are wrong (from offset " + std::to_string(inspected.FixedBytesWrongFrom) +
               ")";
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
    // Says only that the file was read; jsonOf replaces it with "problem" when the contents are
    // wrong.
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
    // A recorded size of 100 gives a clip size of 4 below, and one of 40 wraps to 4294967240,
    // since the cast keeps 32 bits.
    object["recorded_size"] = inspected.Header.RecordedSize;
    // What the header says the clip holds: the recorded size less 96, wrapping as the header does.
    object["recorded_clip_size"] = static_cast<std::uint32_t>(inspected.Header.RecordedSize - THeaderRecord::Size);
    object["clip"] = inspected.CompanionClip;
    object["clip_size"] = inspected.ClipSize;
    object["title"] = platform::hostTextFromNarrow(inspected.Header.Title);
    object["length"] = inspected.Length;
    if (!inspected.looksLikeAHeader()) {
        object["outcome"] = "problem";
        const bool whole = inspected.Length == THeaderRecord::Size;
        object["problems"] = nlohmann::ordered_json::array({whole ? "wrong-fixed-bytes" : "header-too-short"});
        if (whole)
            object["fixed_bytes_wrong_from"] = inspected.FixedBytesWrongFrom;
    }
    return object;
}

// The header's lines, or its JSON, and what is amiss with it; false when something is.
bool reportHeader(const std::string& header, const InspectionResult& result, const Console& console,
                  std::optional<JsonArrayWriter>& json, bool& first)
{
    // Failures become objects of the array too, and are still reported as text below.
    if (json)
        json->add(jsonOf(header, result, console));
    if (!result.Inspected) {
        reportError(console, header, failureText(result));
        return false;
    }
    if (!json) {
        if (!first)
            console.Out << '\n';
        // Cleared only when a header's lines are written, so files that failed before it leave no
        // blank line at the top.
        first = false;
        for (const std::string& line : informationLinesOf(*result.Inspected, console.Separator))
            console.Out << escapeControls(line) << '\n';
    }
    // Its fields are shown all the same: what the file holds where a header's would be.
    const std::string problem = problemText(*result.Inspected);
    if (problem.empty())
        return true;
    // Results and errors go through separate streams; without the flush the problem could show on
    // a shared terminal before the lines it is about.
    console.Out.flush();
    reportError(console, header, problem);
    return false;
}

} // namespace

int runInspect(const InspectOptions& options, const Console& console)
{
    Progress progress(console);
    progress.begin("reading headers", options.Headers.size());
    std::optional<JsonArrayWriter> json;
    if (options.Json)
        json.emplace(console.Out);
    bool allHeaders = true;
    bool first = true;
    for (const std::string& header : options.Headers) {
        const InspectionResult result = inspectHeaderFile(header);
        {
            const auto hold = progress.forErrors();
            // reportHeader stands left of && so that it runs for every header; the other way
            // round, nothing would be reported after the first bad one.
            allHeaders = reportHeader(header, result, console, json, first) && allHeaders;
        }
        progress.advance();
    }
    progress.finish();
    if (json)
        json->finish();
    return allHeaders ? AllSucceeded : SomethingFailed;
}

} // namespace zav::cli
