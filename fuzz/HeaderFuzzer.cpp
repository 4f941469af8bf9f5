// Reading a header's first bytes, building and packing a header, and the three lines
// that inspection shows for what was read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "header/HeaderRecord.h"
#include "header/InspectHeader.h"
#include "base/PathRules.h"

namespace zav::fuzz {
namespace {

using FirstBytes = std::array<std::uint8_t, THeaderRecord::ReadSize>;

// Needs four readable bytes at `at`. Each byte is widened to 32 bits before its shift, so a top
// byte of 0x80 or more does not overflow a signed int, and the result does not depend on the
// host's byte order: 60 00 00 00 gives 96.
std::uint32_t littleEndianAt(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// A title as a header keeps it: at most 30 bytes, up to the first zero.
std::string_view keptTitle(std::string_view title)
{
    title = title.substr(0, THeaderRecord::TitleLength);
    // With no zero in the title, find gives npos and substr then keeps all that is left.
    return title.substr(0, title.find('\0'));
}

// Cuts a packed header down to the part readHeader takes, so a header just built can be read
// without going through a file.
FirstBytes firstBytesOf(const HeaderBytes& packed)
{
    FirstBytes first{};
    std::copy(packed.begin(), packed.begin() + first.size(), first.begin());
    return first;
}

void checkReading(const FirstBytes& bytes, const HeaderReading& reading)
{
    // The expected size is worked out here from the raw bytes, so the reader is not compared with
    // itself.
    require(reading.RecordedSize == littleEndianAt(&bytes[0]), "the size is the first four bytes, little-endian");
    const std::string_view titleField(reinterpret_cast<const char*>(&bytes[THeaderRecord::TitleOffset]),
                                      THeaderRecord::TitleLength);
    require(reading.Title == keptTitle(titleField), "the title is the title field up to its first zero");

    // Writing again what was read gives the same reading and the same bytes.
    const HeaderBytes packed =
        packHeader(buildHeader(static_cast<std::int32_t>(reading.RecordedSize - THeaderRecord::Size), reading.Title));
    // The packing above took 96 off in unsigned arithmetic, which wraps for small sizes, and the
    // header adds it back: a recorded size of 10 is built from a clip size of -86 and reads as 10
    // again.
    const HeaderReading again = readHeader(firstBytesOf(packed));
    require(again.RecordedSize == reading.RecordedSize && again.Title == reading.Title,
            "a header written from what was read reads the same");
    // Compares whole packed headers, because a reading holds only size and title and would not
    // show a difference in the fixed word or the tail.
    require(packHeader(buildHeader(static_cast<std::int32_t>(again.RecordedSize - THeaderRecord::Size), again.Title)) ==
                packed,
            "packing what was read is stable");
}

// Takes any clip size, negative ones too, and a title of any length that may hold zeros. The
// packed bytes are checked field by field first, then through the reader.
void checkBuilt(std::int32_t clipSize, std::string_view title)
{
    const HeaderBytes packed = packHeader(buildHeader(clipSize, title));
    require(littleEndianAt(&packed[4]) == THeaderRecord::FixedWordValue, "the fixed word is 11");
    require(std::all_of(packed.begin() + THeaderRecord::ReadSize, packed.begin() + THeaderRecord::FixedTailOffset,
                        [](std::uint8_t b) { return b == 0; }),
            "the bytes between the title and the tail are zero");
    require(std::equal(THeaderRecord::FixedTailBytes.begin(), THeaderRecord::FixedTailBytes.end(),
                       packed.begin() + THeaderRecord::FixedTailOffset),
            "the tail is the fixed tail");
    // The bound is the length alone, not the first zero: packing keeps bytes after a zero inside
    // the title, and the comparison below covers them.
    const std::size_t kept = std::min(title.size(), THeaderRecord::TitleLength);
    require(std::memcmp(&packed[THeaderRecord::TitleOffset], title.data(), kept) == 0 &&
                std::all_of(packed.begin() + THeaderRecord::TitleOffset + static_cast<std::ptrdiff_t>(kept),
                            packed.begin() + THeaderRecord::ReadSize, [](std::uint8_t b) { return b == 0; }),
            "the title field is the title's first 30 bytes, then zeros");

    const HeaderReading reading = readHeader(firstBytesOf(packed));
    // The sum is unsigned so that it wraps instead of overflowing: a clip size of -1 must read
    // back as 95.
    require(reading.RecordedSize == static_cast<std::uint32_t>(static_cast<std::uint32_t>(clipSize) + 96u),
            "a built header reads back its size + 96");
    // Reading stops at a zero although packing does not: the five bytes "ab\0cd" are all packed,
    // but "ab" is read back.
    require(reading.Title == keptTitle(title), "a built header reads back its title");
}

// The separators that users' locales group digits with.
constexpr std::string_view separators[] = {",", ".", " ", "'", "\xC2\xA0", "\xE2\x80\xAF", ""};

// `text` shows `value`: every digit, in groups of three from the right.
bool showsNumber(std::string_view text, std::string_view separator, std::int64_t value)
{
    // The sign is stripped from the text and the digits instead of negating the value, since the
    // lowest 64-bit number has no positive counterpart.
    std::string digits = std::to_string(value);
    if (value < 0) {
        if (!text.starts_with('-'))
            return false;
        text.remove_prefix(1);
        digits.erase(0, 1);
    }
    if (separator.empty())
        return text == digits;
    // The leading group has one to three digits, never none, so no separator comes first: seven
    // digits give 1, six give 3, and 1234567 becomes "1,234,567".
    const std::size_t firstGroup = (digits.size() - 1) % 3 + 1;
    std::string expected = digits.substr(0, firstGroup);
    for (std::size_t i = firstGroup; i < digits.size(); i += 3)
        expected += std::string(separator) + digits.substr(i, 3);
    return text == expected;
}

// `rest` is set only on a match. `text` is passed by value, so a caller may give the same view as
// `text` and `rest`, as checkLines does with the clip's part.
bool startsWith(std::string_view text, std::string_view prefix, std::string_view& rest)
{
    if (!text.starts_with(prefix))
        return false;
    rest = text.substr(prefix.size());
    return true;
}

void checkLines(const InspectedHeader& inspected, std::string_view separator)
{
    // The views taken below point into these lines, so the lines must stay alive until the last
    // check.
    const InformationLines lines = informationLinesOf(inspected, separator);
    std::string_view name, size, title;
    require(startsWith(lines[0], "파일명 : ", name), "the first line names the file");
    require(startsWith(lines[1], "사이즈 : ", size) && size.ends_with(") Bytes"), "the second line gives sizes");
    require(startsWith(lines[2], "타이틀 : ", title), "the third line gives the title");

    require(inspected.HeaderPath.ends_with(name) && PathRules::host().directoryPart(name).empty(),
            "the file name is the path's last part");
    // A grouped number has no three spaces in a row, even when the separator is a space, so the
    // first match is the end of the recorded size.
    const std::size_t split = size.find("   (");
    require(split != std::string_view::npos, "the clip's size follows the recorded size");
    // The subtraction is cut to 32 bits before it is widened, so a recorded size below 96 is
    // expected as a large positive number: 0 shows as 4294967200.
    const std::int64_t recorded = static_cast<std::uint32_t>(inspected.Header.RecordedSize - THeaderRecord::Size);
    require(showsNumber(size.substr(0, split), separator, recorded), "the recorded size less 96 is shown");
    // Skips the four characters of the mark and drops the ending checked above. The mark ends in
    // an opening bracket and the ending starts with a closing one, so they cannot overlap and the
    // length cannot go below zero.
    std::string_view clip = size.substr(split + 4, size.size() - split - 4 - std::string_view(") Bytes").size());
    if (inspected.ClipSize == 0)
        require(clip == ".zav파일 없음", "no clip is said so");
    else
        require(startsWith(clip, ".zav파일 : ", clip) && showsNumber(clip, separator, inspected.ClipSize),
                "the clip's size is shown");

    require(isValidUtf8(title), "the title shows as UTF-8");
    // The cast matters where char is signed: without it a byte of 0x80 or more would be negative
    // and pass as ASCII. An empty title counts as ASCII and must show as empty.
    const bool asciiTitle = std::all_of(inspected.Header.Title.begin(), inspected.Header.Title.end(),
                                        [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    require(!asciiTitle || title == inspected.Header.Title, "an ASCII title shows as it is");
}

} // namespace
} // namespace zav::fuzz

// The input is a header's first 38 bytes (zeros where it is shorter), then a byte that
// picks the separator, eight bytes of clip size and the header's path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zav;
    using namespace zav::fuzz;
    FirstBytes first{};
    std::copy(data, data + std::min(size, first.size()), first.begin());
    const HeaderReading reading = readHeader(first);
    checkReading(first, reading);

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Uses the input's first four bytes as clip size and all that follows as title, so titles
    // longer than the field are tried too. The min keeps substr from throwing on an input under
    // four bytes.
    checkBuilt(static_cast<std::int32_t>(littleEndianAt(first.data())), input.substr(std::min<std::size_t>(size, 4)));

    std::string_view rest = input.substr(std::min(size, first.size()));
    const std::size_t pick = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]);
    rest.remove_prefix(std::min<std::size_t>(rest.size(), 1));
    // Filled from the low byte up; missing bytes stay zero. A high bit in the eighth byte makes
    // the clip size negative, and no bytes at all give 0, the case without a clip.
    std::uint64_t clipSize = 0;
    for (std::size_t i = 0; i < 8 && !rest.empty(); ++i, rest.remove_prefix(1))
        clipSize |= static_cast<std::uint64_t>(static_cast<unsigned char>(rest[0])) << (8 * i);
    const InspectedHeader inspected{std::string(rest), "", static_cast<std::int64_t>(clipSize), reading};
    // The remainder keeps any byte within the seven separators: 6 and 13 both pick the empty one,
    // and an input with no such byte picks the comma.
    checkLines(inspected, separators[pick % std::size(separators)]);
    return 0;
}
