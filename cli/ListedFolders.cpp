#include "cli/ListedFolders.h"

namespace zav::cli {

std::error_code ListedFolders::forEachName(const std::string& folder, const EachName& each)
{
    if (!listed_ || folder != listed_->Prefix)
        return host().forEachName(folder, each);
    // Only the first look is the walk's: by a later one the run may have renamed files here.
    const FolderFiles& listed = *listed_;
    listed_ = nullptr;
    listed.Names.forEach(each);
    return {};
}

} // namespace zav::cli
