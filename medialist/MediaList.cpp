/*
 * Measures each clip as it is appended and finds entries by position afterwards, so positions a
 * caller holds from before a removal may no longer fit.
 */
#include "medialist/MediaList.h"

#include "base/FileSizeOf.h"

namespace zav {

void TMediaList::AddMediaFiles(const std::vector<std::string>& paths)
{
    reserve(paths.size());
    for (const std::string& path : paths)
        AddMediaFile(path);
}

void TMediaList::AddMediaFile(const std::string& path)
{
    const platform::ExclusiveSize probe = files_->exclusiveSizeOf(path);
    entries_.push_back({path, std::to_string(clipSizeFrom(probe))});
    entries_.back().SizeError = probe.Error;
    // Called last, so the listener sees SizeError set; its reference lasts only until the entries
    // move.
    if (entryAppended_)
        entryAppended_(entries_.back());
}

void TMediaList::Remove(const std::vector<std::size_t>& positions)
{
    std::vector<bool> goes(entries_.size());
    for (std::size_t position : positions)
        if (position < goes.size())
            goes[position] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (goes[i])
            continue;
        // Spares entries before the first gap a move onto themselves: removing position 1 of three
        // moves only entry 2, into slot 1.
        if (kept != i)
            entries_[kept] = std::move(entries_[i]);
        ++kept;
    }
    entries_.resize(kept);
}

void TMediaList::mark(std::size_t position, TEntryState state, std::string remark)
{
    // A position past the end is ignored.
    if (position >= entries_.size())
        return;
    entries_[position].State = state;
    entries_[position].Remark = std::move(remark);
}

} // namespace zav
