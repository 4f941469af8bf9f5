// A rename that never replaces: Windows' own move refuses by itself when anything is at
// the new name.
#include "platform/win32/LongPath.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileServices.h"
#include "platform/win32/WindowsApi.h"

namespace zav::platform {

std::error_code Win32FileServices::renameNoReplace(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move is refused when anything is at `to`;
    // MOVEFILE_WRITE_THROUGH returns once the new name is on the disk.
    if (::MoveFileExW(win32Path(from).c_str(), win32Path(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    return lastWindowsError();
}

} // namespace zav::platform
