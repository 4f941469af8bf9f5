#pragma once
// Header bytes written out by hand, independently of the code that packs them.
#include <cstdint>
#include <string>

namespace zav::testing {

inline const std::string fixedTailBytes = std::string("\xA4\x05\xBA\x30\x06\x00\x00\x00\x00\x00\x00\x00", 12) +
                                          std::string("\xB0\x00\x90\x00\xE0\x15\x00\x00\x00\xF4\x0F\x00", 12) +
                                          std::string("\x00\x00\x00\x01\x0A\x00\x00\x00\x00\x00\x01\x00", 12);

// A whole 96-byte header: the recorded size, 0B 00 00 00, the title field, zeros, the tail.
inline std::string headerFileBytes(std::uint32_t recordedSize, const std::string& titleField)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((recordedSize >> (8 * i)) & 0xFF);
    bytes += std::string("\x0B\x00\x00\x00", 4);
    bytes += titleField.substr(0, 30) + std::string(30 - std::min<std::size_t>(titleField.size(), 30), '\0');
    bytes += std::string(22, '\0');
    return bytes + fixedTailBytes;
}

} // namespace zav::testing
