// Device detection on Windows: a console or a device such as NUL is a character file.
#include "platform/Device.h"

#include <io.h>

#include "platform/win32/WindowsApi.h"

namespace zav::platform {

bool isDevice(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR;
}

} // namespace zav::platform
