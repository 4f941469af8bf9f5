#pragma once
// The settings store file on the file services it is given, so that tests can make any
// of its calls fail; the program itself uses the host's file services.
#include "platform/FileServices.h"
#include "platform/SettingsStore.h"

namespace zav::platform {

StoredString readUserString(FileServices& files, const std::string& keyPath, const std::string& valueName);
std::error_code writeUserString(FileServices& files, const std::string& keyPath, const std::string& valueName,
                                const std::string& text);

} // namespace zav::platform
