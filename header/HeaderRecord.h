#pragma once
// The 96-byte header that sits beside every ZAV clip. Multi-byte numbers are
// little-endian on every host; the record is packed and read field by field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zav {

// Where each field lies, in byte offsets from the start of the header:
//    0  RecordedSize   4 bytes, the clip's size + 96
//    4  FixedWord      4 bytes, always 11
//    8  Title         30 bytes, the base name in code page 949, zero-padded
//   38  (zero gap)    22 bytes, zero in every header written
//   60  FixedTail     36 bytes, the same in every header
struct THeaderRecord {
    static constexpr std::size_t Size = 96;
    static constexpr std::size_t RecordedSizeOffset = 0;
    static constexpr std::size_t FixedWordOffset = 4;
    static constexpr std::size_t TitleOffset = 8;
    static constexpr std::size_t TitleLength = 30;
    static constexpr std::size_t ZeroGapOffset = TitleOffset + TitleLength;
    static constexpr std::size_t ZeroGapLength = 22;
    static constexpr std::size_t FixedTailOffset = ZeroGapOffset + ZeroGapLength;
    static constexpr std::size_t FixedTailLength = 36;
    // Only the bytes up to the zero gap are read back: they hold everything that is shown.
    static constexpr std::size_t ReadSize = ZeroGapOffset;
    static constexpr std::uint32_t FixedWordValue = 11;
    // The same in every header; stored byte for byte and never interpreted.
    static constexpr std::array<std::uint8_t, FixedTailLength> FixedTailBytes = {
        0xA4, 0x05, 0xBA, 0x30, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB0, 0x00, 0x90, 0x00, 0xE0, 0x15,
        0x00, 0x00, 0x00, 0xF4, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    };

    std::uint32_t RecordedSize = 0;
    std::uint32_t FixedWord = 0;
    std::array<std::uint8_t, TitleLength> Title{};
    std::array<std::uint8_t, FixedTailLength> FixedTail{};
};
static_assert(THeaderRecord::FixedTailOffset == 60 && THeaderRecord::ReadSize == 38 &&
              THeaderRecord::FixedTailOffset + THeaderRecord::FixedTailLength == THeaderRecord::Size);

using HeaderBytes = std::array<std::uint8_t, THeaderRecord::Size>;

// The header records a clip's size + 96 in 32 bits; from this size on the sum no
// longer fits and no header can describe the clip.
inline constexpr std::int64_t FirstUnrecordableClipSize =
    (std::int64_t{1} << 32) - static_cast<std::int64_t>(THeaderRecord::Size);

// What a header records for a clip of `clipSize` bytes: the size + 96, cut to 32 bits.
constexpr std::uint32_t recordedSizeOf(std::int64_t clipSize)
{
    return static_cast<std::uint32_t>(clipSize) + static_cast<std::uint32_t>(THeaderRecord::Size);
}

// A header for a clip of `clipSize` bytes (the size + 96 wraps around in 32 bits)
// whose title is `titleBytes` in code page 949, cut at 30 bytes even inside a
// double-byte character.
THeaderRecord buildHeader(std::int32_t clipSize, std::string_view titleBytes);

HeaderBytes packHeader(const THeaderRecord& record);

// The first offset at which the fixed word or the fixed tail differ from every header's,
// or 0 when none does: what tells a header from another file of 96 bytes.
std::size_t firstFixedByteMismatch(const HeaderBytes& bytes);

// What a header records, from its first 38 bytes.
struct HeaderReading {
    std::uint32_t RecordedSize = 0;
    std::string Title; // code page 949 bytes up to the first zero, at most 30
};
HeaderReading readHeader(const std::array<std::uint8_t, THeaderRecord::ReadSize>& firstBytes);

} // namespace zav
