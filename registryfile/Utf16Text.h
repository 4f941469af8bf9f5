#pragma once
// The registry speaks UTF-16LE (its exports and its expandable strings); the store and
// the host speak UTF-8. This is the one bridge from the former to the latter.
#include <string>
#include <string_view>

namespace zav {

struct Utf16Decoding {
    std::string text;
    // False when a lone surrogate or an odd last byte had to be replaced or dropped.
    bool clean = true;
};

// UTF-16 units to UTF-8; a lone surrogate becomes the replacement character.
Utf16Decoding utf8FromUtf16(std::u16string_view units);

// UTF-16LE bytes to UTF-8, the same way; an odd last byte is dropped.
Utf16Decoding utf8FromUtf16Le(std::string_view bytes);

} // namespace zav
