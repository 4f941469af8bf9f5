// The settings store's reader and writer: what the reader takes from any bytes, the
// writer writes back so that the reader takes the same store again, in UTF-8 as in
// UTF-16LE.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "registryfile/RegistryFile.h"

namespace zav::fuzz {
namespace {

constexpr std::string_view utf16ByteOrderMark = "\xFF\xFE";
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// The reader folds names that differ only in ASCII case into one.
void checkNamesUnique(const RegistryStore& store)
{
    for (std::size_t k = 0; k < store.keys.size(); ++k) {
        const RegistryKey& key = store.keys[k];
        require(findKey(store, key.path) == &key, "no two keys share a path");
        for (const RegistryValue& value : key.values)
            require(findValue(key, value.name) == &value, "no two values of a key share a name");
    }
}

void checkWrittenBack(const RegistryStore& store)
{
    const std::string written = serialiseRegistryFile(store);
    const std::optional<RegistryStore> reread = parseRegistryFile(written);
    require(reread && *reread == store, "what the reader parses, the writer writes back");
    require(serialiseRegistryFile(*reread) == written, "writing what was read back changes nothing");

    if (const std::optional<std::string> wide = utf16LeOf(written)) {
        const std::optional<RegistryStore> rereadWide = parseRegistryFile(std::string(utf16ByteOrderMark) + *wide);
        require(rereadWide && *rereadWide == store, "the written store reads the same in UTF-16LE");
    }
}

// The same text in UTF-16LE after its byte-order mark holds the same store, or is just as damaged.
void checkWideReading(std::string_view bytes, const std::optional<RegistryStore>& store)
{
    if (bytes.starts_with(utf8ByteOrderMark))
        return;
    const std::optional<std::string> wide = utf16LeOf(bytes);
    if (!wide)
        return;
    require(parseRegistryFile(std::string(utf16ByteOrderMark) + *wide) == store,
            "UTF-16LE text holds the store its UTF-8 holds");
}

} // namespace
} // namespace zav::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<zav::RegistryStore> store = zav::parseRegistryFile(bytes);
    zav::fuzz::checkWideReading(bytes, store);
    if (!store)
        return 0;
    zav::fuzz::checkNamesUnique(*store);
    zav::fuzz::checkWrittenBack(*store);
    return 0;
}
