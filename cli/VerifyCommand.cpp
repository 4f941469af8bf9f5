#include "cli/VerifyCommand.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "cli/ClipCollection.h"
#include "cli/CollectingRun.h"
#include "cli/JsonOutput.h"
#include "cli/Progress.h"
#include "cli/TextOutput.h"
#include "cli/VerifyReport.h"
#include "base/PathRules.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

// The same file named twice ("a.zav", "./a.zav") is checked once.
std::string sameFileKey(const std::string& path)
{
    std::string key = std::filesystem::path(path).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

std::string folderKeyOf(const std::string& fileKey)
{
    const std::string folder = std::filesystem::path(fileKey).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Whether a header is some clip's: a clip of its base names it (the header's extension
// is ".zav_hdr" as generation writes it, or the clip is base + ".zav"). Compared by the
// keys of their names, so that no header name needs to be kept.
class ClaimedHeaders {
  public:
    explicit ClaimedHeaders(const FolderFiles& files)
    {
        clipKeys_.reserve(files.Clips.size());
        for (const FolderNames::Ref clip : files.Clips)
            clipKeys_.push_back(nameKeyOf(files.Names[clip]));
        std::sort(clipKeys_.begin(), clipKeys_.end());
    }

    bool claim(std::uint64_t headerKey) const
    {
        const std::uint64_t base = headerKey & ~std::uint64_t{1};
        const bool lowerCaseClip = std::binary_search(clipKeys_.begin(), clipKeys_.end(), base | 1);
        const bool lowerCaseHeader = (headerKey & 1) != 0;
        return lowerCaseClip || (lowerCaseHeader && std::binary_search(clipKeys_.begin(), clipKeys_.end(), base));
    }

  private:
    std::vector<std::uint64_t> clipKeys_;
};

// Checks each clip as the walk hands it out and reports at once; only counts are kept,
// and the keys of files named one by one, so that none is checked twice. A header
// counts as a clip's when a clip beside it names it (x.ZAV's header is x.zav_hdr, as
// generation writes it), or when its companion clip is there to be checked; one that
// has neither is reported after the clips of its folder.
class VerifyRun final : public ReportingRun {
  public:
    VerifyRun(const VerifyOptions& options, const Console& console)
        : ReportingRun(console, options.Json, "verifying clips")
    {
    }

    void namedClip(const std::string& path) override
    {
        const std::string key = sameFileKey(path);
        if (walkedFolders_.count(folderKeyOf(key)) != 0 || !namedClips_.insert(key).second)
            return;
        claimedHeaders_.insert(sameFileKey(rules_.headerPathOf(path)));
        check(path);
    }

    void namedHeader(const std::string& path) override
    {
        const std::string key = sameFileKey(path);
        if (walkedFolders_.count(folderKeyOf(key)) != 0 || claimedHeaders_.count(key) != 0 ||
            !namedHeaders_.insert(key).second)
            return;
        const std::string companion = rules_.companionClipOf(path);
        if (platform::hostFileServices().kindOf(companion) == platform::PathKind::File)
            namedClip(companion);
        else
            orphan(path);
    }

    void folder(const FolderFiles& files) override
    {
        if (!walkedFolders_.insert(sameFileKey(files.Prefix)).second)
            return;
        for (const FolderNames::Ref clip : files.Clips) {
            const std::string path = files.pathOf(clip);
            if (namedClips_.empty() || namedClips_.count(sameFileKey(path)) == 0)
                check(path);
        }
        // The headers no clip claims are rare: only they are listed again, by name.
        std::unordered_set<std::uint64_t> unclaimed;
        {
            const ClaimedHeaders claimed(files);
            for (const std::uint64_t header : files.HeaderKeys)
                if (!claimed.claim(header))
                    unclaimed.insert(header);
        }
        if (unclaimed.empty())
            return;
        for (const std::string& header : files.headersKeyed(unclaimed)) {
            if (!namedHeaders_.empty() && namedHeaders_.count(sameFileKey(header)) != 0)
                continue;
            // Its companion clip is here but was not checked (a .ZAV clip beside x.ZAV_HDR).
            const std::string companion = rules_.companionClipOf(header);
            if (platform::hostFileServices().kindOf(companion) == platform::PathKind::File)
                check(companion);
            else
                orphan(header);
        }
    }

    int finish()
    {
        finishOutput(summaryLine(clips_, problems_));
        return allMatch_ && !aPathFailed() ? AllSucceeded : SomethingFailed;
    }

  private:
    void check(const std::string& clip)
    {
        const ClipVerification verification = verifyClip(clip);
        ++clips_;
        problems_ += verification.Problems.size();
        allMatch_ = allMatch_ && verification.matches();
        if (json_) {
            json_->add(jsonOf(verification));
        } else if (!verification.matches()) {
            progress_.beforeOutput();
            for (const std::string& line : problemLines(verification, console_))
                console_.Out << line << '\n';
        }
        progress_.advance();
    }

    void orphan(const std::string& header)
    {
        ++problems_;
        allMatch_ = false;
        if (json_) {
            json_->add(orphanJson(header));
        } else {
            progress_.beforeOutput();
            console_.Out << orphanLine(header) << '\n';
        }
    }

    const PathRules rules_ = PathRules::host();
    std::size_t clips_ = 0;
    std::size_t problems_ = 0;
    bool allMatch_ = true;
    std::unordered_set<std::string> walkedFolders_;
    std::unordered_set<std::string> namedClips_;
    std::unordered_set<std::string> namedHeaders_;
    std::unordered_set<std::string> claimedHeaders_;
};

} // namespace

int runVerify(const VerifyOptions& options, const Console& console)
{
    return runCollecting<VerifyRun>(options, console, WantedFiles::ZavClipsAndHeaders);
}

} // namespace zav::cli
