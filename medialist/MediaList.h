#pragma once
// The Media list: the clips the user collected, in the order they were added, each
// with the size it measured when it was added. The user may take entries back out;
// nothing else removes or edits one, and nothing on disk changes when one goes.
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileServices.h"

namespace zav {

// What the last run of header generation did with an entry's clip.
enum class TEntryState {
    Listed,  // no run has reached it yet
    Written, // its header was written; Remark is the clip's new path
    Failed,  // Remark says why, in the words of the completion message
};

struct TMediaEntry {
    std::string Path;     // exactly as the user chose it
    std::string SizeText; // decimal: the clip's true size, 0 for no file, -1 unmeasurable
    TEntryState State = TEntryState::Listed;
    std::string Remark = {};
    std::error_code SizeError = {}; // why the size could not be read, when SizeText is -1
};

class TMediaList {
  public:
    using EntryAppended = std::function<void(const TMediaEntry&)>;

    // Clips are measured through `files`.
    explicit TMediaList(platform::FileServices& files = platform::hostFileServices()) : files_(&files) {}

    // Told of each entry as it is appended, so that a view shows rows as they come.
    void onEntryAppended(EntryAppended listener) { entryAppended_ = std::move(listener); }

    // Appends one entry per path, in the order given, each measured now.
    void AddMediaFiles(const std::vector<std::string>& paths);
    // The same for one path, so that a caller can show progress and stop between clips.
    void AddMediaFile(const std::string& path);
    // Room for `count` more entries, so that a long list grows once.
    void reserve(std::size_t count) { entries_.reserve(entries_.size() + count); }
    // Takes out the entries at these positions (in any order; repeats and positions past
    // the end are ignored); the others keep their order.
    void Remove(const std::vector<std::size_t>& positions);

    const std::vector<TMediaEntry>& entries() const { return entries_; }
    // What the last run of header generation did with the entry at `position`.
    void mark(std::size_t position, TEntryState state, std::string remark);

  private:
    platform::FileServices* files_;
    std::vector<TMediaEntry> entries_;
    EntryAppended entryAppended_;
};

} // namespace zav
