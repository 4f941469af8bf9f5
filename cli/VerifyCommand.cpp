#include "cli/VerifyCommand.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "medialist/ClipCollection.h"
#include "cli/CollectingRun.h"
#include "cli/FolderPairing.h"
#include "cli/JsonOutput.h"
#include "cli/Progress.h"
#include "cli/TextOutput.h"
#include "cli/VerifyReport.h"
#include "base/PathRules.h"
#include "folders/CaseBlindFolders.h"
#include "folders/InAnyCase.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

// The same file named twice ("a.zav", "./a.zav") is checked once.
std::string sameFileKey(const std::string& path)
{
    const PathRules rules = PathRules::host();
    return rules.withoutSeparator(rules.lexicallyNormal(path));
}

std::string folderKeyOf(const std::string& fileKey)
{
    const std::string folder = PathRules::host().directoryPart(fileKey);
    return folder.empty() ? "." : sameFileKey(folder);
}

// A header not found where its folder could not be listed may well be there in another
// case: it is reported as one that could not be read, for the listing's reason, not as
// missing.
void headerNotFoundFor(ClipVerification& verification, const std::error_code& unlisted)
{
    if (!unlisted || !verification.has(ClipProblem::HeaderMissing))
        return;
    std::replace(verification.Problems.begin(), verification.Problems.end(), ClipProblem::HeaderMissing,
                 ClipProblem::HeaderUnreadable);
    verification.Error = unlisted;
}

// Checks each clip as the walk hands it out and reports at once; only counts are kept,
// and the keys of files named one by one, so that none is checked twice. Clips and
// headers pair as generation pairs them, whatever the case of their names (x.zav's
// header may be X.ZAV_HDR); a header no clip takes is reported after the clips of its
// folder.
class VerifyRun final : public ReportingRun {
  public:
    VerifyRun(const VerifyOptions& options, const Console& console, platform::FileServices& files)
        : ReportingRun(console, options.Json, "verifying clips", "gave nothing to check"), files_(files),
          namedFolders_(rules_, [this](const std::string& folder, const std::function<void(std::string_view)>& each) {
              // The index keeps what a listing that failed gave: the folder stays unlisted.
              if (const std::error_code error =
                      files_.forEachName(folder, [&each](std::string_view name, platform::PathKind) { each(name); }))
                  unlisted_.emplace(folder, error);
          })
    {
    }

    void namedClip(const std::string& path) override
    {
        const std::string key = sameFileKey(path);
        if (walkedFolders_.count(folderKeyOf(key)) != 0 || !namedClips_.insert(key).second)
            return;
        progress_.addToTotal(1);
        // The header as the folder spells it (a file system blind to case opens it by
        // another spelling too), and where that is found missing, one of another case.
        std::string header = rules_.headerPathOf(path);
        const std::vector<std::string> cases = namedFolders_.casesOf(header);
        if (const std::string* spelled = chooseInAnyCase(header, cases))
            header = *spelled;
        ClipVerification verification = lookInAnyCase(
            namedFolders_, header, [&](const std::string& headerPath) { return verifyClip(path, headerPath, files_); },
            [](const ClipVerification& found) { return found.has(ClipProblem::HeaderMissing); });
        if (const auto unlisted = unlisted_.find(rules_.directoryPart(header)); unlisted != unlisted_.end())
            headerNotFoundFor(verification, unlisted->second);
        claimedHeaders_.insert(sameFileKey(verification.HeaderPath));
        report(verification);
    }

    void namedHeader(const std::string& path) override
    {
        const std::string key = sameFileKey(path);
        if (walkedFolders_.count(folderKeyOf(key)) != 0 || claimedHeaders_.count(key) != 0 ||
            !namedHeaders_.insert(key).second)
            return;
        // As the folder spells it: a file system blind to case opens it by another.
        const std::vector<std::string> spellings = namedFolders_.casesOf(path);
        const std::string header =
            spellings.size() == 1 && !std::binary_search(spellings.begin(), spellings.end(), path) ? spellings.front()
                                                                                                   : path;
        const std::string headerKey = sameFileKey(header);
        for (const std::string& clip : namedFolders_.casesOf(rules_.companionClipOf(header))) {
            if (claimedHeaders_.count(headerKey) != 0)
                return;
            namedClip(clip);
        }
        if (claimedHeaders_.count(headerKey) == 0)
            orphan(path);
    }

    // A clip make would take that has no ZAV clip is not made yet; one beside its ZAV
    // clip is no clip to check.
    void namedUnmadeClip(const std::string& path) override
    {
        const std::string key = sameFileKey(path);
        if (walkedFolders_.count(folderKeyOf(key)) != 0 || !namedClips_.insert(key).second)
            return;
        const std::vector<std::string> zavClips = namedFolders_.casesOf(rules_.zavNameOf(path));
        if (zavClips.empty())
            unmade(path);
        else
            ReportingRun::error(path, "not a .zav clip: its ZAV clip " +
                                          escapeControls(rules_.fileName(zavClips.front())) + " is the one to check");
    }

    void folder(const FolderFiles& files) override
    {
        if (!walkedFolders_.insert(sameFileKey(files.Prefix)).second)
            return;
        FolderPairing pairing(files);
        progress_.addToTotal(files.Clips.size());
        for (const FolderNames::Ref clip : files.Clips) {
            const std::string path = files.pathOf(clip);
            if (!namedClips_.empty() && namedClips_.count(sameFileKey(path)) != 0) {
                progress_.advance(); // checked already, when it was named
                continue;
            }
            ClipVerification verification = verifyClip(path, pairing.headerOf(clip), files_);
            if (verification.has(ClipProblem::HeaderMissing))
                if (const std::optional<std::string> header = pairing.respelled(clip))
                    verification = verifyClip(path, *header, files_);
            headerNotFoundFor(verification, pairing.unlistedFor(clip));
            report(verification);
        }
        for (const std::string& clip : pairing.unmade())
            if (namedClips_.empty() || namedClips_.count(sameFileKey(clip)) == 0)
                unmade(clip);
        for (const std::string& header : pairing.unclaimed())
            if (claimedHeaders_.count(sameFileKey(header)) == 0 && namedHeaders_.count(sameFileKey(header)) == 0)
                orphan(header);
    }

    int finish()
    {
        finishOutput(summaryLine(clips_, problems_));
        return allMatch_ && !aPathFailed() ? AllSucceeded : SomethingFailed;
    }

  private:
    void report(const ClipVerification& verification)
    {
        ++clips_;
        problems_ += verification.Problems.size();
        allMatch_ = allMatch_ && verification.matches();
        {
            const auto hold = progress_.forResults();
            if (json_)
                json_->add(jsonOf(verification, console_));
            else if (!verification.matches())
                for (const std::string& line : problemLines(verification, console_))
                    console_.Out << line << '\n';
        }
        progress_.advance();
    }

    void unmade(const std::string& clip)
    {
        ++clips_;
        ++problems_;
        allMatch_ = false;
        const auto hold = progress_.forResults();
        if (json_)
            json_->add(unmadeJson(clip));
        else
            console_.Out << unmadeLine(clip) << '\n';
    }

    void orphan(const std::string& header)
    {
        ++problems_;
        allMatch_ = false;
        const auto hold = progress_.forResults();
        if (json_)
            json_->add(orphanJson(header));
        else
            console_.Out << orphanLine(header) << '\n';
    }

    const PathRules rules_ = PathRules::host();
    platform::FileServices& files_;
    // The folders of clips and headers named one by one, listed when first needed, and
    // why those that could not be listed could not.
    CaseBlindFolders namedFolders_;
    std::unordered_map<std::string, std::error_code> unlisted_;
    std::size_t clips_ = 0;
    std::size_t problems_ = 0;
    bool allMatch_ = true;
    std::unordered_set<std::string> walkedFolders_;
    std::unordered_set<std::string> namedClips_;
    std::unordered_set<std::string> namedHeaders_;
    std::unordered_set<std::string> claimedHeaders_;
};

} // namespace

int runVerify(const VerifyOptions& options, const Console& console, platform::FileServices& files)
{
    return runCollecting<VerifyRun>(options, console, WantedFiles::ZavClipsAndHeaders, files);
}

} // namespace zav::cli
