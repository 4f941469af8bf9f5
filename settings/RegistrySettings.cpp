// The program's entry to the per-user store. Where the store lives is the host's business
// (the registry, or a store file); what a value means and how a failure is reported is ours.
#include "settings/RegistrySettings.h"

#include "platform/SettingsStore.h"

namespace zav {

std::string ReadRegString(RegistryRoot, const std::string& keyPath, const std::string& valueName)
{
    platform::StoredString value = platform::readUserString(keyPath, valueName);
    if (value.kind == platform::StoredString::Kind::WrongType)
        throw ERegistryException("Invalid data type for '" + valueName + "'");
    return std::move(value.text);
}

void WriteRegString(RegistryRoot, const std::string& keyPath, const std::string& valueName, const std::string& text)
{
    if (platform::writeUserString(keyPath, valueName, text))
        throw ERegistryException("Failed to set data for '" + valueName + "'");
}

} // namespace zav
