#include "medialist/MediaList.h"

#include "header/FileSizeOf.h"

namespace zav {

void TMediaList::AddMediaFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        entries_.push_back({path, std::to_string(ClipSizeOf(path))});
        if (entryAppended_)
            entryAppended_(entries_.back());
    }
}

} // namespace zav
