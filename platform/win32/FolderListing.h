#pragma once
// A folder's names as a listing gives them, for FileServices::forEachName and
// FileServices::forEachEntry alike.
#include "platform/FileServices.h"

namespace zav::platform {

// Each name in the folder but "." and "..", with what the listing says stands there, a
// link not followed. A search that finds no name at all is no failure.
std::error_code listFolder(const std::string& folder, const FileServices::EachName& each);

} // namespace zav::platform
