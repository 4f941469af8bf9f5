// The settings store on a host without a registry: the HKEY_CURRENT_USER subtree lives in
// one store file, ZavHdrInfo/registry.reg under the user's configuration folder, in the
// registry's own export format.
//
// Reading takes the file as it stands and creates nothing. Writing is a read-modify-write
// cycle under a lock (so that two copies of the program do not lose each other's change)
// that ends in an atomic replacement (so that no reader ever sees half a store).
#include "platform/posix/FileSettingsStore.h"

#include "platform/FileLock.h"
#include "platform/FileServices.h"
#include "platform/WholeFile.h"
#include "registryfile/RegistryFile.h"
#include "registryfile/Utf16Text.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace zav::platform {
namespace {

// Long enough for any sound holder to finish a small write; short enough that a copy
// of the program that hangs while holding the lock gets reported, not waited for.
constexpr std::chrono::seconds lockPatience{10};
// A damaged store is kept beside the new one under the first of these names that is free.
constexpr int damagedCopiesKept = 1000;

std::string storeFolder(FileServices& files)
{
    return files.userConfigDirectory() + "/ZavHdrInfo";
}

std::string storePath(FileServices& files)
{
    return storeFolder(files) + "/registry.reg";
}

// The store holds the subtree of the one root there is, HKEY_CURRENT_USER.
std::string keyPathFromRoot(const std::string& keyPath)
{
    return "HKEY_CURRENT_USER\\" + keyPath;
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
StoredString textOf(const RegistryValue& value)
{
    if (value.data.empty())
        return {StoredString::Kind::Text, {}};
    if (value.form == RegistryValue::Form::Text)
        return {StoredString::Kind::Text, upToFirstZero(value.data)};
    if (value.form == RegistryValue::Form::Hex && (value.type == RegString || value.type == RegExpandString))
        return {StoredString::Kind::Text, textOfUtf16(value.data)};
    return {StoredString::Kind::WrongType, {}};
}

// Moves a damaged store aside rather than writing over it: what it held may still matter
// to the user, who can mend it by hand.
std::error_code keepDamagedStore(FileServices& files)
{
    for (int copy = 1; copy <= damagedCopiesKept; ++copy) {
        const std::string suffix = copy == 1 ? ".damaged" : ".damaged-" + std::to_string(copy);
        const std::error_code error = files.renameNoReplace(storePath(files), storePath(files) + suffix);
        if (error != std::errc::file_exists)
            return error;
    }
    return std::make_error_code(std::errc::file_exists);
}

// The store to change: empty when there is none yet or it was damaged (and is now kept
// aside); no value when the file cannot be read, which must not be replaced blind.
std::optional<RegistryStore> storeForChange(FileServices& files, std::error_code& error)
{
    const std::optional<std::string> bytes = readWholeFile(files, storePath(files), error);
    if (!bytes) {
        if (error != std::errc::no_such_file_or_directory)
            return std::nullopt;
        error.clear();
        return RegistryStore{};
    }
    if (std::optional<RegistryStore> store = parseRegistryFile(*bytes))
        return store;
    error = keepDamagedStore(files);
    return error ? std::nullopt : std::optional(RegistryStore{});
}

} // namespace

StoredString readUserString(FileServices& files, const std::string& keyPath, const std::string& valueName)
{
    std::error_code error;
    const std::optional<std::string> bytes = readWholeFile(files, storePath(files), error);
    // No store, or one that cannot be read or understood, holds no value: the program starts as on its first run.
    const std::optional<RegistryStore> store = bytes ? parseRegistryFile(*bytes) : std::nullopt;
    const RegistryKey* key = store ? findKey(*store, keyPathFromRoot(keyPath)) : nullptr;
    const RegistryValue* value = key ? findValue(*key, valueName) : nullptr;
    return value ? textOf(*value) : StoredString{};
}

std::error_code writeUserString(FileServices& files, const std::string& keyPath, const std::string& valueName,
                                const std::string& text)
{
    if (const std::error_code error = files.createDirectories(storeFolder(files), FolderAccess::Shared))
        return error;
    std::error_code error;
    const FileLock lock = FileLock::acquire(storePath(files) + ".lock", lockPatience, error);
    if (error)
        return error;
    std::optional<RegistryStore> store = storeForChange(files, error);
    if (!store)
        return error;
    RegistryKey& key = keyCreatingIfMissing(*store, keyPathFromRoot(keyPath));
    setValue(key, {valueName, RegistryValue::Form::Text, RegString, text});
    return replaceFileAtomically(files, storePath(files), serialiseRegistryFile(*store));
}

StoredString readUserString(const std::string& keyPath, const std::string& valueName)
{
    return readUserString(hostFileServices(), keyPath, valueName);
}

std::error_code writeUserString(const std::string& keyPath, const std::string& valueName, const std::string& text)
{
    return writeUserString(hostFileServices(), keyPath, valueName, text);
}

} // namespace zav::platform
