#pragma once
// Which header each clip of a walked folder is checked against, and which headers no
// clip takes, paired as header generation pairs them whatever the case of either name:
// a clip's header is the one named after it with ".zav_hdr"; where there is none, the
// first (by its bytes) of those named so but for case that no other clip is named for.
//
// Worked out from the keys of the names (nameKeyOf), so that no header name is kept:
// where a folded form has one clip and one header, spelled as that clip's header, the
// clip's header name is taken as it is, and opening it tells whether it is there. Only
// the headers of other forms (more names of the form, another spelling, no clip) are
// listed again, once for the folder, and compared by their names.
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/PathRules.h"
#include "medialist/ClipCollection.h"

namespace zav::cli {

class FolderPairing {
  public:
    explicit FolderPairing(const FolderFiles& files);

    // The header to check `clip` against.
    std::string headerOf(FolderNames::Ref clip);
    // For a clip whose header was missing under the name headerOf gave: its header
    // found by name among those of its folded form, listed again, or none.
    std::optional<std::string> respelled(FolderNames::Ref clip);
    // Why the header of `clip` could not be found by name: its folder, listed again for
    // it, could not be listed whole. None when it could, or had no need to be.
    std::error_code unlistedFor(FolderNames::Ref clip);
    // The headers that no clip takes, sorted by name.
    std::vector<std::string> unclaimed() const;
    // The clips that make takes but has not made yet (".mp4" and the like, no ZAV clip
    // of their name in any case), sorted by name.
    std::vector<std::string> unmade() const;

  private:
    const std::string& headerNameOf(FolderNames::Ref clip);
    // Lists the headers of these forms and pairs them with the clips of the forms.
    void pairByName(const std::unordered_set<std::uint64_t>& forms);
    // Where the keys of `form`'s clips lie in clipKeys_.
    std::pair<std::size_t, std::size_t> clipsOfForm(std::uint64_t form) const;

    const FolderFiles& files_;
    const PathRules rules_ = PathRules::host();
    std::vector<std::uint64_t> clipKeys_; // the keys of the clips' header names, sorted
    // For each of clipKeys_: whether the one header of its form has that key.
    std::vector<std::uint8_t> headersSpelledAsClip_;
    std::unordered_map<FolderNames::Ref, std::string> paired_; // the clips of forms paired by name
    std::vector<std::string> listed_;                          // the headers listed again
    std::unordered_set<std::string> claimed_;                  // those of them a clip takes
    std::unordered_set<std::uint64_t> listedForms_;
    std::unordered_set<std::uint64_t> unlistedForms_; // of those, the forms of a listing that failed
    std::error_code unlisted_;                        // why it failed
    std::string headerName_;                          // the last header name made, reused
};

} // namespace zav::cli
