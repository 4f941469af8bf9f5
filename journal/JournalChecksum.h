#pragma once
// Every line of the journal ends with a checksum of itself (zip's CRC-32), so that damage
// is found. For the journal's own files.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zav::journalLine {

// Ends the line that `out` holds from `start` on with its checksum and its end.
void endLine(std::string& out, std::size_t start);
// The line with its checksum and its end.
void appendLine(std::string& out, const std::string& line);
// The line without its checksum, when the checksum holds.
std::optional<std::string_view> checkedLine(std::string_view whole);

} // namespace zav::journalLine
