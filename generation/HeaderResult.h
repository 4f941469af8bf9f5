#pragma once
// What header generation came to for one clip: the names it was found and left under, and
// how it went. Both front ends report it in their own words.
#include <cstdint>
#include <string>
#include <system_error>

namespace zav {

enum class HeaderOutcome {
    Written,             // the header holds this clip's size and title
    ZavNameTaken,        // another file already has the clip's ZAV name, in some case; its header is left alone
    ClipMissing,         // neither the clip nor its ZAV name exists
    ClipNotAFile,        // a folder, a pipe or a device stands at the clip's name
    ClipUnmeasurable,    // the clip could not be opened to measure it (Error says why)
    ClipTooLarge,        // a size of 2^32 - 96 bytes or more does not fit the header
    CannotOpenHeader,    // the header could be neither opened nor created
    CannotWriteHeader,   // the write failed or fell short, or the close reported a late failure
    CannotRename,        // the clip is still there under its old name and no other file took its ZAV name
    HeaderIsLink,        // a symbolic link stands at the header's name; nothing is written through it
    HeaderHasOtherLinks, // the header file has other names (hard links); writing it would change them too
    CannotSync,          // written, but the medium did not confirm that the header and new name reached it
    AlreadyRight,        // the clip has its ZAV name and its header already holds what would be written: left as it is
    FolderTooDeep,       // the folder's whole path is longer than the system's file calls take: undo could not reach it
};

struct HeaderResult {
    std::string ClipPath;      // the entry's path
    std::string ZavPath;       // the clip's ZAV name
    std::string HeaderPath;    // its header
    bool Renamed = false;      // ClipPath was (or, in a dry run, would be) renamed to ZavPath, and still is
    bool RenameUndone = false; // the header failed after the rename, so the clip got its old name back
    std::int64_t ClipSize = 0; // measured when the header was made; what the header records, less 96
    HeaderOutcome Outcome = HeaderOutcome::Written;
    std::error_code Error;     // the system's reason, where there is one
    std::error_code UndoError; // why the clip could not get its old name back, when it could not
};

// Whether the clip ends the run with its ZAV name and the right header beside it: written
// now, or already there.
inline bool endsWithItsHeader(const HeaderResult& result)
{
    return result.Outcome == HeaderOutcome::Written || result.Outcome == HeaderOutcome::AlreadyRight;
}

} // namespace zav
