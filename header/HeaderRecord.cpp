#include "header/HeaderRecord.h"

#include <algorithm>

namespace zav {
namespace {

void putUint32LittleEndian(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getUint32LittleEndian(const std::uint8_t* at)
{
    std::uint32_t value = 0;
    // From the highest byte down, so that 60 00 00 00 gives 0x60, which is 96.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

} // namespace

THeaderRecord buildHeader(std::int32_t clipSize, std::string_view titleBytes)
{
    THeaderRecord record;
    record.RecordedSize = recordedSizeOf(clipSize);
    record.FixedWord = THeaderRecord::FixedWordValue;
    // A title shorter than the field leaves the rest of the array zero, which is the padding
    // readHeader stops at.
    const std::size_t kept = std::min(titleBytes.size(), THeaderRecord::TitleLength);
    std::transform(titleBytes.begin(), titleBytes.begin() + static_cast<std::ptrdiff_t>(kept), record.Title.begin(),
                   [](char c) { return static_cast<std::uint8_t>(c); });
    record.FixedTail = THeaderRecord::FixedTailBytes;
    return record;
}

HeaderBytes packHeader(const THeaderRecord& record)
{
    // Zeroed first: bytes 38 to 59 are filled from no field and keep this zero.
    HeaderBytes bytes{};
    putUint32LittleEndian(&bytes[THeaderRecord::RecordedSizeOffset], record.RecordedSize);
    putUint32LittleEndian(&bytes[THeaderRecord::FixedWordOffset], record.FixedWord);
    std::copy(record.Title.begin(), record.Title.end(), bytes.begin() + THeaderRecord::TitleOffset);
    std::copy(record.FixedTail.begin(), record.FixedTail.end(), bytes.begin() + THeaderRecord::FixedTailOffset);
    return bytes;
}

HeaderReading readHeader(const std::array<std::uint8_t, THeaderRecord::ReadSize>& firstBytes)
{
    HeaderReading reading;
    reading.RecordedSize = getUint32LittleEndian(&firstBytes[THeaderRecord::RecordedSizeOffset]);
    const auto titleBegin = firstBytes.begin() + THeaderRecord::TitleOffset;
    // A title that fills all 30 bytes has no zero after it; the search then ends at the field's
    // end and takes it whole.
    const auto titleEnd = std::find(titleBegin, titleBegin + THeaderRecord::TitleLength, std::uint8_t{0});
    reading.Title.assign(titleBegin, titleEnd);
    return reading;
}

std::size_t firstFixedByteMismatch(const HeaderBytes& bytes)
{
    std::array<std::uint8_t, 4> fixedWord{};
    putUint32LittleEndian(fixedWord.data(), THeaderRecord::FixedWordValue);
    for (std::size_t at = 0; at < fixedWord.size(); ++at)
        if (bytes[THeaderRecord::FixedWordOffset + at] != fixedWord[at])
            return THeaderRecord::FixedWordOffset + at;
    for (std::size_t at = 0; at < THeaderRecord::FixedTailLength; ++at)
        if (bytes[THeaderRecord::FixedTailOffset + at] != THeaderRecord::FixedTailBytes[at])
            return THeaderRecord::FixedTailOffset + at;
    return 0;
}

} // namespace zav
