// A run of header generation: the folders it enters, the disk it plans on and acts on,
// and settling what it did on the medium.
#include "generation/HeaderGeneration.h"

#include "base/FileSizeOf.h"

namespace zav {

HeaderGeneration::HeaderGeneration(GenerationMode mode, platform::FileServices& files)
    : rules_(PathRules::host()), files_(files), disk_(generationDiskFor(mode, files)),
      expected_(mode == GenerationMode::Write ? expectedChangesOver(files) : nullptr),
      folders_(rules_, [this](const std::string& folder, const std::function<void(std::string_view)>& each) {
          if (planning().forEachName(folder, each))
              unlisted_.insert(folder);
      })
{
}

bool HeaderGeneration::enter(const std::string& clipPath)
{
    return disk_->enterFolder(std::string_view(clipPath).substr(0, rules_.fileNameStart(clipPath)));
}

bool HeaderGeneration::enterAlso(const std::string& clipPath)
{
    return disk_->enterFolderAlso(std::string_view(clipPath).substr(0, rules_.fileNameStart(clipPath)));
}

void HeaderGeneration::forgetExpected()
{
    if (expected_)
        expected_->forget();
}

void HeaderGeneration::settle(std::span<HeaderResult> made)
{
    const std::map<std::string, std::error_code> unconfirmed = disk_->sync();
    if (unconfirmed.empty())
        return;
    for (HeaderResult& result : made) {
        const auto failed = unconfirmed.find(rules_.directoryPart(result.ClipPath));
        if (result.Outcome == HeaderOutcome::Written && failed != unconfirmed.end())
            fail(result, HeaderOutcome::CannotSync, failed->second);
    }
}

void HeaderGeneration::fail(HeaderResult& result, HeaderOutcome outcome, std::error_code error)
{
    result.Outcome = outcome;
    result.Error = error;
}

// The header records the clip's size as measured; a clip too large for it is left.
bool HeaderGeneration::takeSize(HeaderResult& result, const platform::FileStatus& clip)
{
    result.ClipSize = static_cast<std::int64_t>(clip.Size);
    if (result.ClipSize < FirstUnrecordableClipSize)
        return true;
    fail(result, HeaderOutcome::ClipTooLarge);
    return false;
}

} // namespace zav
