// The per-user registry on a host without one: the HKEY_CURRENT_USER subtree lives in
// one store file, ZavHdrInfo/registry.reg under the user's configuration folder.
//
// Reading takes the file as it stands and creates nothing. Writing is a read-modify-write
// cycle under a lock (so that two copies of the program do not lose each other's change)
// that ends in an atomic replacement (so that no reader ever sees half a store).
#include "settings/RegistrySettings.h"

#include "platform/FileLock.h"
#include "platform/FileServices.h"
#include "platform/WholeFile.h"
#include "settings/RegistryFile.h"
#include "settings/Utf16Text.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace zav {
namespace {

// Long enough for any sound holder to finish a small write; short enough that a copy
// of the program that hangs while holding the lock gets reported, not waited for.
constexpr std::chrono::seconds lockPatience{10};
// A damaged store is kept beside the new one under the first of these names that is free.
constexpr int damagedCopiesKept = 1000;

std::string storeFolder()
{
    return platform::hostFileServices().userConfigDirectory() + "/ZavHdrInfo";
}

std::string storePath()
{
    return storeFolder() + "/registry.reg";
}

// The store holds the subtree of the one root there is, HKEY_CURRENT_USER.
std::string keyPathFromRoot(RegistryRoot, const std::string& keyPath)
{
    return "HKEY_CURRENT_USER\\" + keyPath;
}

[[noreturn]] void failToSet(const std::string& valueName)
{
    throw ERegistryException("Failed to set data for '" + valueName + "'");
}

// A string's text stops at its first zero, as the registry's readers take it.
std::string upToFirstZero(std::string text)
{
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::string textOfUtf16(const std::string& bytes)
{
    std::size_t units = 0;
    while (2 * units + 1 < bytes.size() && (bytes[2 * units] != '\0' || bytes[2 * units + 1] != '\0'))
        ++units;
    return utf8FromUtf16Le(std::string_view(bytes).substr(0, 2 * units)).text;
}

// An expandable string is given as it is stored: expanding it is the caller's choice.
std::string textOf(const RegistryValue& value, const std::string& valueName)
{
    if (value.data.empty())
        return {};
    if (value.form == RegistryValue::Form::Text)
        return upToFirstZero(value.data);
    if (value.form == RegistryValue::Form::Hex && (value.type == RegString || value.type == RegExpandString))
        return textOfUtf16(value.data);
    throw ERegistryException("Invalid data type for '" + valueName + "'");
}

// Moves a damaged store aside rather than writing over it: what it held may still matter
// to the user, who can mend it by hand.
bool keepDamagedStore()
{
    for (int copy = 1; copy <= damagedCopiesKept; ++copy) {
        const std::string suffix = copy == 1 ? ".damaged" : ".damaged-" + std::to_string(copy);
        const std::error_code error = platform::hostFileServices().renameNoReplace(storePath(), storePath() + suffix);
        if (!error)
            return true;
        if (error != std::errc::file_exists)
            return false;
    }
    return false;
}

// The store to change: empty when there is none yet or it was damaged (and is now kept
// aside); no value when the file cannot be read, which must not be replaced blind.
std::optional<RegistryStore> storeForChange()
{
    std::error_code error;
    const std::optional<std::string> bytes = platform::readWholeFile(platform::hostFileServices(), storePath(), error);
    if (!bytes)
        return error == std::errc::no_such_file_or_directory ? std::optional(RegistryStore{}) : std::nullopt;
    if (std::optional<RegistryStore> store = parseRegistryFile(*bytes))
        return store;
    return keepDamagedStore() ? std::optional(RegistryStore{}) : std::nullopt;
}

} // namespace

std::string ReadRegString(RegistryRoot root, const std::string& keyPath, const std::string& valueName)
{
    std::error_code error;
    const std::optional<std::string> bytes = platform::readWholeFile(platform::hostFileServices(), storePath(), error);
    // No store, or one that cannot be read or understood, holds no value: the program starts as on its first run.
    const std::optional<RegistryStore> store = bytes ? parseRegistryFile(*bytes) : std::nullopt;
    const RegistryKey* key = store ? findKey(*store, keyPathFromRoot(root, keyPath)) : nullptr;
    const RegistryValue* value = key ? findValue(*key, valueName) : nullptr;
    return value ? textOf(*value, valueName) : std::string();
}

void WriteRegString(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                    const std::string& text)
{
    if (platform::hostFileServices().createDirectories(storeFolder()))
        failToSet(valueName);
    std::error_code error;
    const platform::FileLock lock = platform::FileLock::acquire(storePath() + ".lock", lockPatience, error);
    if (error)
        failToSet(valueName);
    std::optional<RegistryStore> store = storeForChange();
    if (!store)
        failToSet(valueName);
    RegistryKey& key = keyCreatingIfMissing(*store, keyPathFromRoot(root, keyPath));
    setValue(key, {valueName, RegistryValue::Form::Text, RegString, text});
    if (platform::replaceFileAtomically(platform::hostFileServices(), storePath(), serialiseRegistryFile(*store)))
        failToSet(valueName);
}

} // namespace zav
