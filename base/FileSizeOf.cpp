#include "base/FileSizeOf.h"

namespace zav {

std::int64_t ClipSizeOf(const std::string& path, platform::FileServices& files)
{
    return clipSizeFrom(files.exclusiveSizeOf(path));
}

std::int64_t clipSizeFrom(const platform::ExclusiveSize& probe)
{
    if (probe.Error)
        return UnmeasurableSize;
    if (probe.Status.Kind != platform::PathKind::File)
        return 0;
    return static_cast<std::int64_t>(probe.Status.Size);
}

std::int32_t FileSizeOf(const std::string& path, platform::FileServices& files)
{
    return sizeCutTo32Bits(ClipSizeOf(path, files));
}

} // namespace zav
