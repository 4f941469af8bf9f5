#pragma once
// The fields of the journal's lines, apart by tabs: names as they are but for the bytes
// that would break a line, numbers in decimal, bytes in hex. For the journal's own files.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileServices.h"

namespace zav::journalLine {

inline constexpr char hexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, std::string_view bytes);
std::optional<std::string> bytesOfHex(std::string_view hex);

// A field holds any bytes: the separators, '%' and control characters go as %XX.
void appendField(std::string& line, std::string_view field);
std::optional<std::string> unescaped(std::string_view field);

template <typename Number> void appendNumber(std::string& line, Number value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line += '\t';
    line.append(digits, end);
}

template <typename Number> std::optional<Number> numberOf(std::string_view field)
{
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc{} || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> fieldsOf(std::string_view line);

void appendIdentity(std::string& line, const platform::FileIdentity& identity);
std::optional<platform::FileIdentity> identityOf(std::string_view device, std::string_view node);

} // namespace zav::journalLine
