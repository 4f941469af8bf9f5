#pragma once
// The file-size probe. A clip is measured with an exclusive open, so a clip that
// another program still holds (being copied, say) measures as unknown.
#include <cstdint>
#include <string>

#include "platform/FileServices.h"

namespace zav {

// The size marker for a file that exists but could not be opened exclusively.
constexpr std::int64_t UnmeasurableSize = -1;

// 0 for no file (a directory counts as none), UnmeasurableSize when the exclusive
// open fails, otherwise the file's true size.
std::int64_t ClipSizeOf(const std::string& path, platform::FileServices& files = platform::hostFileServices());
// The same, from a probe already made.
std::int64_t clipSizeFrom(const platform::ExclusiveSize& probe);

// A size cut to its low 32 bits read as signed, as headers and the platform's own size
// functions count it: 2 GiB and more comes out negative.
constexpr std::int32_t sizeCutTo32Bits(std::int64_t size)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(size));
}

// ClipSizeOf cut as sizeCutTo32Bits cuts a size.
std::int32_t FileSizeOf(const std::string& path, platform::FileServices& files = platform::hostFileServices());

} // namespace zav
