// The checksum that ends each line of the journal: zip's CRC-32, as zlib computes it.
#include "journal/JournalChecksum.h"

#include <charconv>
#include <cstdint>
#include <zlib.h>

#include "journal/JournalFields.h"
#include "journal/JournalFormat.h"

namespace zav::journalLine {
namespace {

std::uint32_t crc32Of(std::string_view bytes)
{
    // No line comes near 4 GiB: LongestJournalLine bounds them.
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

} // namespace

// The sum is taken before the tab is added, so it covers the line's text alone, which is what
// checkedLine recomputes.
void endLine(std::string& out, std::size_t start)
{
    char crc[9];
    const std::uint32_t sum = crc32Of(std::string_view(out).substr(start));
    // Highest four bits first, with leading zeros kept: a sum of 0xABCD is written as 0000abcd.
    // The fixed width lets checkedLine find the sum by its length.
    for (int i = 0; i < 8; ++i)
        crc[i] = hexDigits[(sum >> (28 - 4 * i)) & 0x0F];
    out += '\t';
    out.append(crc, 8);
    out += '\n';
}

void appendLine(std::string& out, const std::string& line)
{
    const std::size_t start = out.size();
    out += line;
    endLine(out, start);
}

// Expects the line without its newline: the last tab and eight digits must make exactly 9
// characters. The result is a view into `whole` and lives no longer than it.
std::optional<std::string_view> checkedLine(std::string_view whole)
{
    const std::size_t sumAt = whole.rfind('\t');
    if (sumAt == std::string_view::npos || whole.size() - sumAt != 9)
        return std::nullopt;
    std::uint32_t written = 0;
    const auto [last, failed] = std::from_chars(whole.data() + sumAt + 1, whole.data() + whole.size(), written, 16);
    const std::string_view line = whole.substr(0, sumAt);
    if (failed != std::errc{} || last != whole.data() + whole.size() || written != crc32Of(line))
        return std::nullopt;
    return line;
}

} // namespace zav::journalLine
