// A path made whole from the current folder, and normalised, as Windows itself takes it.
#include "platform/win32/LongPath.h"
#include "platform/win32/Win32FileServices.h"
#include "platform/win32/WideText.h"

namespace zav::platform {

std::string Win32FileServices::wholePathOf(const std::string& path)
{
    const std::wstring current = currentFolder();
    return current.empty() ? path : utf8FromWide(fullPathOf(wideFromUtf8(path), current));
}

} // namespace zav::platform
