/*
 * Measures a clip in 64 bits, with 0 for anything but a file, and narrows that for callers that
 * take 32.
 */
#include "header/FileSizeOf.h"

#include "platform/FileServices.h"

namespace zav {

std::int64_t ClipSizeOf(const std::string& path)
{
    if (platform::pathKindOf(path) != platform::PathKind::File)
        return 0;
    const platform::ExclusiveSize probe = platform::exclusiveSizeOf(path);
    if (probe.error)
        return UnmeasurableSize;
    return static_cast<std::int64_t>(probe.size);
}

std::int32_t FileSizeOf(const std::string& path)
{
    // Only the low 32 bits stay: 3,000,000,000 bytes come out as -1,294,967,296.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ClipSizeOf(path)));
}

} // namespace zav
