#pragma once
// Checks a ZAV clip against its header: the header must be there, whole, and hold
// exactly what header generation would write for the clip as it is now.
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileServices.h"

namespace zav {

enum class ClipProblem {
    ClipMissing,      // no file at the clip's path
    ClipUnmeasurable, // the clip could not be opened to measure it
    ClipTooLarge,     // 2^32 - 96 bytes or more: no header can record its size
    HeaderMissing,
    HeaderUnreadable, // Error says why
    HeaderTooShort,   // fewer than 96 bytes
    WrongSize,        // the recorded size is not the clip's size + 96
    WrongTitle,       // the title is not the clip's base name as a header stores it
    WrongFixedBytes,  // the fixed word or the fixed tail differ
};

struct ClipVerification {
    std::string ClipPath;
    std::string HeaderPath;
    std::int64_t ClipSize = 0;    // the true size, as ClipSizeOf measures it
    std::size_t HeaderLength = 0; // bytes read from the header, at most 96
    std::uint32_t RecordedSize = 0;
    std::uint32_t ExpectedRecordedSize = 0;
    std::string Title;                    // code page 949 bytes, as the header records them
    std::string ExpectedTitle;            // the same for the clip's own name
    std::size_t FixedBytesMismatchAt = 0; // the first offset that differs, with WrongFixedBytes
    std::vector<ClipProblem> Problems;    // empty when the header matches its clip
    std::error_code Error;                // the system's reason for HeaderUnreadable

    bool matches() const { return Problems.empty(); }
    bool has(ClipProblem problem) const;
};

// Reads the clip's whole header (sharing it with other programs) and measures the
// clip; changes nothing. The header is the one named after the clip unless another is
// given (a header whose name differs from that only in case). Every file is reached
// through `files`.
ClipVerification verifyClip(const std::string& clipPath, platform::FileServices& files = platform::hostFileServices());
ClipVerification verifyClip(const std::string& clipPath, const std::string& headerPath,
                            platform::FileServices& files = platform::hostFileServices());

} // namespace zav
