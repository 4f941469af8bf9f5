// The fields of the journal's lines: a name's bytes escaped, numbers and identities.
#include "journal/JournalFields.h"

#include <algorithm>
#include <cstdint>

#include "base/EightBytes.h"

namespace zav::journalLine {
namespace {

// The cast keeps bytes from 0x80 up, such as those of UTF-8 names, from comparing as negative
// where char is signed and being escaped.
bool needsEscape(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == '%' || c == 0x7F;
}

// The same for eight bytes: whether any of them needs it.
bool needsEscapeIn(std::uint64_t word)
{
    return eightBytes::holdsByteBelow(word, 0x20) || eightBytes::holdsByte(word, '%') ||
           eightBytes::holdsByte(word, 0x7F);
}

} // namespace

void appendHex(std::string& out, std::string_view bytes)
{
    for (const char b : bytes) {
        out += hexDigits[static_cast<std::uint8_t>(b) >> 4];
        out += hexDigits[static_cast<std::uint8_t>(b) & 0x0F];
    }
}

// Refuses an odd number of digits; empty input gives an empty string, not a failure.
std::optional<std::string> bytesOfHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // The end is checked too, because "4g" parses as 4 and stops after one digit.
        if (error != std::errc{} || end != hex.data() + i + 2)
            return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// Copies clean stretches whole and escapes single bytes between them: a tab between a and b gives
// a%09b, and a percent sign becomes %25. An empty line gets no leading tab, so the first field
// starts it.
void appendField(std::string& line, std::string_view field)
{
    if (!line.empty())
        line += '\t';
    for (std::size_t start = 0; start < field.size();) {
        std::size_t at = start;
        // Skips eight bytes at a time while none needs escaping; the search after it finds the
        // exact byte in the word that stopped the loop, or in a tail shorter than eight.
        while (at + 8 <= field.size() && !needsEscapeIn(eightBytes::at(field, at)))
            at += 8;
        at = static_cast<std::size_t>(
            std::find_if(field.begin() + static_cast<std::ptrdiff_t>(at), field.end(), needsEscape) - field.begin());
        line.append(field, start, at - start);
        if (at == field.size())
            break;
        line += '%';
        appendHex(line, field.substr(at, 1));
        start = at + 1;
    }
}

std::optional<std::string> unescaped(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            text += field[i];
            continue;
        }
        const auto byte = bytesOfHex(field.substr(i + 1, 2));
        // The length test is needed beside the parse: a '%' at the very end yields an empty pair,
        // which bytesOfHex accepts. A single digit after it is refused as odd.
        if (!byte || i + 2 >= field.size())
            return std::nullopt;
        text += *byte;
        i += 2;
    }
    return text;
}

// Empty fields are kept, so positions stay fixed: two tabs in a row hold an empty field between
// them, and an empty line gives one empty field. The views point into `line`, which must outlive
// them.
std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

void appendIdentity(std::string& line, const platform::FileIdentity& identity)
{
    appendNumber(line, identity.Device);
    appendNumber(line, identity.Node);
}

std::optional<platform::FileIdentity> identityOf(std::string_view device, std::string_view node)
{
    const auto d = numberOf<std::uint64_t>(device);
    const auto n = numberOf<std::uint64_t>(node);
    if (!d || !n)
        return std::nullopt;
    return platform::FileIdentity{*d, *n};
}

} // namespace zav::journalLine
