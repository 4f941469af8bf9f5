#pragma once
// What stands at a clip's names and at its header, for undo's steps: each name looked at
// once, when a step first needs it, and handed to each step after; and whether what
// stands there is the file the run left.
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "journal/JournalFormat.h"
#include "platform/FileServices.h"

namespace zav {

// A header's bytes as a string, to compare with what a file holds.
std::string bytesOf(const HeaderBytes& header);

// What stands at a clip's names and at its header's, each looked at once, when a step first
// needs it, and handed to each step after.
struct ClipLook {
    platform::FileStatus Zav;
    std::optional<platform::FileStatus> Listed; // at the clip's old name (its ZAV name, when the run did not rename it)
    platform::FileStatus Header;
    struct HeaderRead {
        std::error_code Error;
        std::string Bytes;
    };
    HeaderRead HeaderStart; // of a plain file at the header's name
};

ClipLook lookAt(const JournalClip& clip, platform::FileServices& files);

// The clip's old name, looked at once when a step needs it.
const platform::FileStatus& listedOf(const JournalClip& clip, ClipLook& look, platform::FileServices& files);

// The same file (or link) as the run found, of the same time and size (through a link,
// the size of what it leads to).
bool isTheClip(platform::FileServices& files, const std::string& path, const platform::FileStatus& status,
               const JournalClip& clip);

// A header is acted on only beside the run's own clip, under either of its names.
bool theRunsClipIsThere(platform::FileServices& files, const JournalClip& clip, ClipLook& look);

// A clip the journal holds only by its identity was measured by the run for its header:
// a whole header of the run's making for this name says the size; without one (the run
// stopped before writing it), the clip itself does, found by its identity. Found
// nowhere, the size stays unknown and nothing the run made is taken for its.
JournalClip withTheSizeTheRunMeasured(JournalClip clip, ClipLook& look, platform::FileServices& files);

} // namespace zav
