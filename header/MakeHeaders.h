#pragma once
// Header generation: for every entry of the Media list, give the clip its ZAV name
// and write its header beside it. Nothing is lost on the way: a rename never replaces
// another file, and an entry whose header would be wrong gets none.
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "medialist/MediaList.h"

namespace zav {

enum class HeaderOutcome {
    Written,           // the header holds this clip's size and title
    ZavNameTaken,      // another file already has the clip's ZAV name; its header is left alone
    ClipMissing,       // neither the clip nor its ZAV name exists
    ClipUnmeasurable,  // the clip could not be measured when it was listed
    ClipTooLarge,      // a size of 2^32 - 96 bytes or more does not fit the header
    CannotOpenHeader,  // the header could be neither opened nor created
    CannotWriteHeader, // the write failed or fell short, or the close reported a late failure
    CannotRename,      // the clip is still there under its old name and no other file took its ZAV name
};

struct HeaderResult {
    std::string ClipPath;      // the entry's path
    std::string ZavPath;       // the clip's ZAV name
    std::string HeaderPath;    // its header
    bool Renamed = false;      // ClipPath was (or, in a dry run, would be) renamed to ZavPath
    std::int64_t ClipSize = 0; // from the entry's size text; UnmeasurableSize when it held no size
    HeaderOutcome Outcome = HeaderOutcome::Written;
    std::error_code Error; // the system's reason, where there is one
};

enum class GenerationMode { Write, DryRun };

// Walks every entry in order and never stops early; one result per entry. An entry
// whose size cannot be recorded is left as it is: no rename and no header. A dry run
// changes nothing on disk and foresees what it can, earlier entries' renames and new
// headers included.
// Told of each entry's result as soon as it is known, so a caller can show progress.
using HeaderMade = std::function<void(const HeaderResult&)>;

std::vector<HeaderResult> MakeHeaders(const std::vector<TMediaEntry>& entries,
                                      GenerationMode mode = GenerationMode::Write, const HeaderMade& headerMade = {});

// "잘 만들었네요" when every entry succeeded (an empty list included); otherwise how
// many headers were written and each failed clip with its reason.
std::string completionMessage(const std::vector<HeaderResult>& results);

// A short reason in the program's Korean voice, for a failed outcome; empty for Written.
std::string failureReason(HeaderOutcome outcome);

} // namespace zav
