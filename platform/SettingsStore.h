#pragma once
// The per-user store that keeps the program's settings: the registry's current-user root
// on Windows, a store file of the same shape on other hosts. Key paths are below that
// root (e.g. SoftWare\ZavHdrInfo); key paths and value names ignore case.
#include <string>
#include <system_error>

namespace zav::platform {

struct StoredString {
    enum class Kind {
        Missing,   // no such key or value, or no store that can be read
        Text,      // a string value (expandable ones given as stored, unexpanded)
        WrongType, // a value of another type
    };
    Kind kind = Kind::Missing;
    std::string text; // UTF-8, up to the value's first zero
};

// Creates nothing. A value of another type that holds no data at all reads as empty text.
StoredString readUserString(const std::string& keyPath, const std::string& valueName);

// Stores `text` as a string value, creating the key when missing and keeping every other
// value; says why when it cannot.
std::error_code writeUserString(const std::string& keyPath, const std::string& valueName, const std::string& text);

} // namespace zav::platform
