// The GNU C library maps a block of 128 KiB or more on its own and unmaps it when it is
// freed, but by default it raises that size to the largest such block freed so far and
// keeps later ones in its heap, where a freed buffer stays resident. Setting the size
// fixes it at its default.
#include "platform/ProcessMemory.h"

#include <malloc.h>

namespace zav::platform {

void returnLargeBlocksWhenFreed()
{
    constexpr int separateBlockSize = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, separateBlockSize);
}

} // namespace zav::platform
