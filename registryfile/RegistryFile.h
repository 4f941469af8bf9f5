#pragma once
// The settings store's text: registry keys and values in the registry's own export
// format ("Windows Registry Editor Version 5.00"), so that a user can read it, and
// import it on a host that has a registry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zav {

// The first line of the file.
inline constexpr std::string_view RegistryFileHeader = "Windows Registry Editor Version 5.00";

// The registry's numbers for the types of value that matter here.
inline constexpr std::uint32_t RegNone = 0;
inline constexpr std::uint32_t RegString = 1;
inline constexpr std::uint32_t RegExpandString = 2;
inline constexpr std::uint32_t RegBinary = 3;
inline constexpr std::uint32_t RegDword = 4;

// One value under a key, in the form in which the store spells it.
struct RegistryValue {
    enum class Form {
        Text,  // "name"="text": a string (RegString)
        Dword, // "name"=dword:0000002a
        Hex,   // "name"=hex:.. or hex(n):..: any type, as its raw bytes
    };
    std::string name; // empty for the key's default value, spelled @
    Form form = Form::Text;
    std::uint32_t type = RegString;
    // Text: the text as the host spells it; Dword and Hex: the raw bytes (a dword little-endian).
    std::string data;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

struct RegistryKey {
    std::string path; // from the root, e.g. HKEY_CURRENT_USER\SoftWare\ZavHdrInfo
    std::vector<RegistryValue> values;

    friend bool operator==(const RegistryKey&, const RegistryKey&) = default;
};

struct RegistryStore {
    std::vector<RegistryKey> keys;

    friend bool operator==(const RegistryStore&, const RegistryStore&) = default;
};

// The store held by a file's bytes (UTF-8, or UTF-16LE after its byte-order mark); no
// value when the file is not in the format. An empty file holds an empty store. A key
// or value that appears twice is one, as when the file is imported: the later data wins.
std::optional<RegistryStore> parseRegistryFile(std::string_view fileBytes);

// The file's text for a store, in UTF-8 with LF line ends.
std::string serialiseRegistryFile(const RegistryStore& store);

// Key paths and value names compare without regard to ASCII case, as in the registry.
bool sameRegistryName(std::string_view a, std::string_view b);
const RegistryKey* findKey(const RegistryStore& store, std::string_view path);
const RegistryValue* findValue(const RegistryKey& key, std::string_view name);
// The key at `path`, added at the end of the store when missing.
RegistryKey& keyCreatingIfMissing(RegistryStore& store, std::string_view path);
// Sets a value's form, type and data; an existing value keeps its place and the spelling of its name.
void setValue(RegistryKey& key, RegistryValue value);

} // namespace zav
