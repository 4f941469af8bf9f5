// The Windows heap gives a large block back to the system when it is freed: nothing to set.
#include "platform/ProcessMemory.h"

namespace zav::platform {

void returnLargeBlocksWhenFreed() {}

} // namespace zav::platform
