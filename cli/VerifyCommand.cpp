#include "cli/VerifyCommand.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "cli/ClipCollection.h"
#include "cli/JsonOutput.h"
#include "cli/Progress.h"
#include "cli/TextOutput.h"
#include "cli/VerifyReport.h"
#include "header/PathRules.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

// The same file named twice ("a.zav", "./a.zav") is checked once.
std::string sameFileKey(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().string();
}

// The clips to check and the headers that have none. A header counts as a clip's when
// a clip found here names it (x.ZAV's header is x.zav_hdr, as generation writes it), or
// when its companion clip is there to be checked.
struct VerificationPlan {
    std::vector<std::string> Clips;
    std::vector<std::string> Orphans;
};

VerificationPlan planOf(const CollectedFiles& files)
{
    const PathRules rules = PathRules::host();
    VerificationPlan plan;
    std::set<std::string> clipKeys;
    std::set<std::string> claimedHeaders;
    const auto addClip = [&](const std::string& clip) {
        if (clipKeys.insert(sameFileKey(clip)).second) {
            plan.Clips.push_back(clip);
            claimedHeaders.insert(sameFileKey(rules.headerPathOf(clip)));
        }
    };
    for (const std::string& clip : files.Clips)
        addClip(clip);
    std::set<std::string> headerKeys;
    for (const std::string& header : files.Headers) {
        if (claimedHeaders.count(sameFileKey(header)) != 0 || !headerKeys.insert(sameFileKey(header)).second)
            continue;
        const std::string companion = rules.companionClipOf(header);
        if (platform::hostFileServices().kindOf(companion) == platform::PathKind::File)
            addClip(companion);
        else
            plan.Orphans.push_back(header);
    }
    return plan;
}

void printText(const std::vector<ClipVerification>& checks, const VerificationPlan& plan, const Console& console)
{
    std::size_t problems = plan.Orphans.size();
    for (const ClipVerification& check : checks) {
        for (const std::string& line : problemLines(check, console))
            console.Out << line << '\n';
        problems += check.Problems.size();
    }
    for (const std::string& orphan : plan.Orphans)
        console.Out << orphanLine(orphan) << '\n';
    console.Out << summaryLine(checks.size(), problems) << '\n';
}

void printJsonDocument(const std::vector<ClipVerification>& checks, const VerificationPlan& plan,
                       const CollectedFiles& files, const Console& console)
{
    nlohmann::ordered_json document = nlohmann::ordered_json::array();
    for (const CollectionError& error : files.Errors)
        document.push_back({{"path", error.Path}, {"outcome", "error"}, {"error", error.Reason}});
    for (const ClipVerification& check : checks)
        document.push_back(jsonOf(check));
    for (const std::string& orphan : plan.Orphans)
        document.push_back(orphanJson(orphan));
    printJson(console.Out, document);
}

} // namespace

int runVerify(const VerifyOptions& options, const Console& console)
{
    const CollectedFiles files = collectFiles(options.Paths, WantedFiles::ZavClipsAndHeaders, options.Recursive);
    const VerificationPlan plan = planOf(files);

    std::vector<ClipVerification> checks;
    Progress progress(console);
    progress.begin("verifying clips", plan.Clips.size());
    for (const std::string& clip : plan.Clips) {
        checks.push_back(verifyClip(clip));
        progress.advance();
    }
    progress.finish();

    for (const CollectionError& error : files.Errors)
        reportError(console, error.Path, error.Reason);
    if (options.Json)
        printJsonDocument(checks, plan, files, console);
    else
        printText(checks, plan, console);
    const bool allMatch = files.Errors.empty() && plan.Orphans.empty() &&
                          std::all_of(checks.begin(), checks.end(), [](const auto& c) { return c.matches(); });
    return allMatch ? AllSucceeded : SomethingFailed;
}

} // namespace zav::cli
