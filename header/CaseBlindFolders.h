#pragma once
// Names compared without regard to case, as on the memory cards that clips end up on
// and on Windows: x.ZAV and x.zav are one name. Each folder a run works in is listed
// once, when first needed, and then kept up to date with the run's own renames and
// new headers, so that looking a name up costs no folder listing per clip.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "header/PathRules.h"

namespace zav {

class CaseBlindFolders {
  public:
    using NameLister = std::function<void(const std::string& folder, const std::function<void(std::string_view)>&)>;

    CaseBlindFolders(PathRules rules, NameLister lister) : rules_(rules), lister_(std::move(lister)) {}

    // The paths in `path`'s folder whose names are the same as its file name but for
    // case, `path` itself left out; sorted.
    std::vector<std::string> otherCasesOf(const std::string& path);
    // Whether any name in the folder is the same as `path`'s but for case, itself included.
    bool holdsAnyCaseOf(const std::string& path);

    void added(const std::string& path);
    void removed(const std::string& path);

  private:
    // Actual names, found by the hash of their case-folded form.
    using Names = std::unordered_multimap<std::uint64_t, std::string>;

    Names& namesIn(const std::string& folder);

    PathRules rules_;
    NameLister lister_;
    std::unordered_map<std::string, Names> folders_;
};

} // namespace zav
