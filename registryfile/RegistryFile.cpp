// Writing the store's text, and finding keys and values in a store.
#include "registryfile/RegistryFile.h"

#include <algorithm>

namespace zav {
namespace {

// Writes a store out as registry file text, and finds or changes its keys and values by linear
// search. serialiseRegistryFile keeps the stored order and ends each key with a blank line, while
// the form of a value decides whether it is written quoted, as a dword or as hex. Lookups and
// updates share sameRegistryName, so the first name that matches without regard to ASCII case
// wins. The pointers and references returned point into the store and can dangle once its keys or
// values are added to.
constexpr std::size_t lineWidth = 80;

std::string quotedText(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string hexDigits(std::uint32_t number, int width)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // The body runs at least once, so 0 still gives a digit. The width only pads and never cuts:
    // 10 at width 2 is "0a".
    do {
        out.insert(out.begin(), digits[number & 0xF]);
        number >>= 4;
    } while (number != 0 || static_cast<int>(out.size()) < width);
    return out;
}

// Missing bytes count as zero and those after the fourth are ignored: 78 56 34 12 gives
// 0x12345678.
std::uint32_t littleEndianDword(std::string_view bytes)
{
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return number;
}

// Long data runs over several lines, as the registry's own exports do.
std::string hexData(std::uint32_t type, std::string_view bytes, std::size_t column)
{
    std::string out = type == RegBinary ? "hex:" : "hex(" + hexDigits(type, 1) + "):";
    column += out.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string item = hexDigits(static_cast<unsigned char>(bytes[i]), 2);
        if (i + 1 < bytes.size())
            item += ',';
        // The extra 1 keeps room for the backslash. After 25 bytes a continuation line stands at
        // column 77; another "xx," and a backslash would make 81, so it breaks.
        if (column + item.size() + 1 > lineWidth) {
            out += "\\\n  ";
            column = 2;
        }
        out += item;
        column += item.size();
    }
    return out;
}

std::string valueLineOf(const RegistryValue& value)
{
    // An empty name means the key's default value, written as a bare @.
    std::string line = (value.name.empty() ? "@" : quotedText(value.name)) + "=";
    switch (value.form) {
    case RegistryValue::Form::Text:
        return line + quotedText(value.data);
    case RegistryValue::Form::Dword:
        return line + "dword:" + hexDigits(littleEndianDword(value.data), 8);
    case RegistryValue::Form::Hex:
        break;
    }
    return line + hexData(value.type, value.data, line.size());
}

} // namespace

bool sameRegistryName(std::string_view a, std::string_view b)
{
    // Only A to Z are folded; the bytes of other letters must match exactly.
    const auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return folded(x) == folded(y); });
}

std::string serialiseRegistryFile(const RegistryStore& store)
{
    std::string out = std::string(RegistryFileHeader) + "\n\n";
    for (const RegistryKey& key : store.keys) {
        out += "[" + key.path + "]\n";
        for (const RegistryValue& value : key.values)
            out += valueLineOf(value) + "\n";
        out += "\n";
    }
    return out;
}

const RegistryKey* findKey(const RegistryStore& store, std::string_view path)
{
    const auto found = std::find_if(store.keys.begin(), store.keys.end(),
                                    [path](const RegistryKey& key) { return sameRegistryName(key.path, path); });
    return found == store.keys.end() ? nullptr : &*found;
}

const RegistryValue* findValue(const RegistryKey& key, std::string_view name)
{
    const auto found = std::find_if(key.values.begin(), key.values.end(),
                                    [name](const RegistryValue& value) { return sameRegistryName(value.name, name); });
    return found == key.values.end() ? nullptr : &*found;
}

RegistryKey& keyCreatingIfMissing(RegistryStore& store, std::string_view path)
{
    // findKey gives a const pointer, so its distance from the first key serves as the index of the
    // modifiable one.
    if (const RegistryKey* key = findKey(store, path))
        return store.keys[static_cast<std::size_t>(key - store.keys.data())];
    store.keys.push_back({std::string(path), {}});
    return store.keys.back();
}

void setValue(RegistryKey& key, RegistryValue value)
{
    for (RegistryValue& existing : key.values) {
        if (sameRegistryName(existing.name, value.name)) {
            // The stored spelling of the name and its place in the order survive; only the rest of
            // the value is replaced.
            value.name = std::move(existing.name);
            existing = std::move(value);
            return;
        }
    }
    key.values.push_back(std::move(value));
}

} // namespace zav
