#pragma once
// Header inspection: what a header records beside what its companion clip really is,
// as the three information lines of the window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "header/HeaderRecord.h"
#include "platform/FileServices.h"

namespace zav {

struct InspectedHeader {
    std::string HeaderPath;
    std::string CompanionClip;
    std::int64_t ClipSize = 0; // as ClipSizeOf measures it: 0 for no clip, -1 unmeasurable
    HeaderReading Header;
    std::size_t Length = 0; // bytes the file holds, counted up to 96
    // The first offset whose fixed byte is not a header's; 0 when all are, or the file
    // is too short to hold them.
    std::size_t FixedBytesWrongFrom = 0;

    // Whether the file is whole and its fixed bytes are a header's.
    bool looksLikeAHeader() const { return Length == THeaderRecord::Size && FixedBytesWrongFrom == 0; }
};

enum class InspectionFailure { None, CannotOpen, CannotRead, TooShort };

struct InspectionResult {
    std::optional<InspectedHeader> Inspected; // set exactly when Failure is None
    InspectionFailure Failure = InspectionFailure::None;
    std::error_code Error;  // the system's reason for CannotOpen and CannotRead
    std::size_t Length = 0; // for TooShort: how many bytes the header holds
};

// Measures the companion clip, then reads the header (what is shown is in its first 38
// bytes; the rest tells whether it is a header at all); the header is opened so that
// other programs may go on reading and writing it. Every file is reached through `files`.
InspectionResult inspectHeaderFile(const std::string& headerPath,
                                   platform::FileServices& files = platform::hostFileServices());

using InformationLines = std::array<std::string, 3>;

InformationLines informationLinesOf(const InspectedHeader& inspected, std::string_view thousandsSeparator);

// The three lines for a header, or nothing when it cannot be read or is shorter than
// 38 bytes.
std::optional<InformationLines> InspectHeader(const std::string& headerPath, std::string_view thousandsSeparator,
                                              platform::FileServices& files = platform::hostFileServices());
// The same with the user's thousands separator.
std::optional<InformationLines> InspectHeader(const std::string& headerPath);

} // namespace zav
