// Device detection on POSIX hosts.
#include "platform/Device.h"

#include <sys/stat.h>

namespace zav::platform {

bool isDevice(std::FILE* stream)
{
    struct stat info {};
    return ::fstat(::fileno(stream), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode));
}

} // namespace zav::platform
