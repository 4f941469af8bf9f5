#pragma once
// Turns the PATHs of a command line into the files a command works on: a named file is
// taken when it is of a kind the command wants, a folder gives the files in it that
// the command wants, sorted by name, and with `Recursive` those of its subfolders too.
#include <string>
#include <vector>

namespace zav::cli {

enum class WantedFiles {
    MediaClips,         // ".zav", ".k3g", ".3gp" and ".mp4": what header generation takes
    ZavClipsAndHeaders, // ".zav" clips and ".zav_hdr" headers: what verification looks at
};

struct CollectionError {
    std::string Path;
    std::string Reason;
};

struct CollectedFiles {
    std::vector<std::string> Clips;
    std::vector<std::string> Headers; // only for ZavClipsAndHeaders
    std::vector<CollectionError> Errors;
};

// Files come in the order of `paths`; within a folder its own files come first, by name,
// then each subfolder's, by name. Links to folders are not followed, so no loop is walked.
CollectedFiles collectFiles(const std::vector<std::string>& paths, WantedFiles wanted, bool recursive);

} // namespace zav::cli
