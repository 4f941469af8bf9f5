#pragma once
// The Media list: the clips the user collected, in the order they were added, each
// with the size it measured when it was added. Nothing removes or edits an entry.
#include <functional>
#include <string>
#include <vector>

namespace zav {

struct TMediaEntry {
    std::string Path;     // exactly as the user chose it
    std::string SizeText; // decimal: the clip's true size, 0 for no file, -1 unmeasurable
};

class TMediaList {
  public:
    using EntryAppended = std::function<void(const TMediaEntry&)>;

    // Told of each entry as it is appended, so that a view shows rows as they come.
    void onEntryAppended(EntryAppended listener) { entryAppended_ = std::move(listener); }

    // Appends one entry per path, in the order given, each measured now.
    void AddMediaFiles(const std::vector<std::string>& paths);

    const std::vector<TMediaEntry>& entries() const { return entries_; }

  private:
    std::vector<TMediaEntry> entries_;
    EntryAppended entryAppended_;
};

} // namespace zav
