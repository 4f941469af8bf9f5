// The store's text: what is read from a registry export, what is written back, and
// which files count as damaged.
#include <gtest/gtest.h>

#include "registryfile/RegistryFile.h"
#include "support/TempFolder.h"

#include <sstream>

namespace zav {
namespace {

using Form = RegistryValue::Form;
using testing::bytesOf;

// ASCII and Hangul text to UTF-16LE, the way the registry exports its files.
std::string utf16LeOf(std::u16string_view text)
{
    std::string bytes;
    for (char16_t unit : text) {
        // The low byte goes first: the unit D074 becomes the bytes 74 D0.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(RegistryFile, ReadsAnExportInUtf16AndWritesItBackInUtf8)
{
    // The sample brings together what an export can hold: doubled backslashes, the unnamed default
    // value written as @, hex data carried on to a second line by a trailing backslash, a value
    // without data, a note and CRLF line ends.
    const std::u16string exported = u"Windows Registry Editor Version 5.00\r\n"
                                    u"\r\n"
                                    u"[HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo]\r\n"
                                    u"\"InitDirectory\"=\"C:\\\\클립\\\\\"\r\n"
                                    u"@=dword:0000002a\r\n"
                                    u"\"Path\"=hex(2):25,00,54,00,\\\r\n"
                                    u"  4d,00,50,00,25,00,00,00\r\n"
                                    u"\"Empty\"=hex:\r\n"
                                    u"; a note\r\n"
                                    u"\r\n"
                                    u"[HKEY_CURRENT_USER\\SoftWare\\Other]\r\n"
                                    u"\"Quad\"=hex(b):01,00,00,00,00,00,00,00\r\n";
    // The bytes FF FE are the UTF-16LE byte order mark, which tells the parser how to decode the
    // rest.
    const std::optional<RegistryStore> store = parseRegistryFile("\xFF\xFE" + utf16LeOf(exported));
    ASSERT_TRUE(store);

    // Text is held unescaped and in UTF-8, while numbers are held as raw bytes with the lowest
    // first, so dword:0000002a is 2a 00 00 00. The default value has an empty name, and the
    // continued hex lines form one run of twelve bytes.
    const RegistryStore expected{{
        {"HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo",
         {{"InitDirectory", Form::Text, RegString, "C:\\\xED\x81\xB4\xEB\xA6\xBD\\"},
          {"", Form::Dword, RegDword, bytesOf({0x2a, 0, 0, 0})},
          {"Path", Form::Hex, RegExpandString, bytesOf({0x25, 0, 0x54, 0, 0x4d, 0, 0x50, 0, 0x25, 0, 0, 0})},
          {"Empty", Form::Hex, RegBinary, ""}}},
        {"HKEY_CURRENT_USER\\SoftWare\\Other", {{"Quad", Form::Hex, 0xb, bytesOf({1, 0, 0, 0, 0, 0, 0, 0})}}},
    }};
    EXPECT_EQ(*store, expected);
    // The text written back differs from the export on purpose: no byte order mark, bare newlines,
    // no note, and the twelve bytes on one line because they fit. A blank line closes every key,
    // the last one included.
    EXPECT_EQ(serialiseRegistryFile(*store), "Windows Registry Editor Version 5.00\n"
                                             "\n"
                                             "[HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo]\n"
                                             "\"InitDirectory\"=\"C:\\\\\xED\x81\xB4\xEB\xA6\xBD\\\\\"\n"
                                             "@=dword:0000002a\n"
                                             "\"Path\"=hex(2):25,00,54,00,4d,00,50,00,25,00,00,00\n"
                                             "\"Empty\"=hex:\n"
                                             "\n"
                                             "[HKEY_CURRENT_USER\\SoftWare\\Other]\n"
                                             "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\n"
                                             "\n");
}

TEST(RegistryFile, WhatIsWrittenReadsBackTheSame)
{
    // Counting to 300 passes through all 256 byte values and then starts again at 0, so zeros,
    // quotes and newlines all occur in the data.
    std::string manyBytes;
    for (int i = 0; i < 300; ++i)
        manyBytes += static_cast<char>(i);
    // Each value strains one part of the format: quotes and line breaks in a name as well as in
    // text, a backslash just before the closing quote, a name longer than a whole wrapped line, a
    // type number that needs all 32 bits, and a key with no values.
    const RegistryStore store{{
        {"HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo",
         {{"InitDirectory", Form::Text, RegString, "C:\\a \"b\"\\\xEA\xB0\x80\\"},
          {"Two\nlines \\ \"quoted\"", Form::Text, RegString, "first\nsecond\r\nthird"},
          {"", Form::Text, RegString, ""},
          {"Blob", Form::Hex, RegBinary, manyBytes},
          {std::string(90, 'n'), Form::Hex, 7, manyBytes.substr(0, 40)},
          {"Max", Form::Dword, RegDword, bytesOf({0xff, 0xff, 0xff, 0xff})},
          {"Typed", Form::Hex, 0xffff0000u, "\x01"}}},
        {"HKEY_CURRENT_USER\\Empty key", {}},
    }};
    const std::string text = serialiseRegistryFile(store);
    // The parser returns an optional, so this comparison also fails if the text is refused
    // outright.
    EXPECT_EQ(parseRegistryFile(text), store);

    // Long data is wrapped as the registry's own exports wrap it.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Continuation lines begin with two spaces. The line with the 90-letter name is left out
        // of the check because its name alone is over 80 characters.
        if (line.starts_with("\"Blob\"") || line.starts_with("  ")) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

TEST(RegistryFile, ARepeatedKeyOrValueIsOneWhoseLaterDataWins)
{
    // The file opens with the UTF-8 byte order mark, which must be skipped. The second heading
    // differs from the first only in case, so its value lands in the same key. Spaces round the
    // equals sign and a dword of fewer than eight digits are accepted.
    const std::optional<RegistryStore> store = parseRegistryFile("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
                                                                 "[HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo]\n"
                                                                 "\"InitDirectory\"=\"/first/\"\n"
                                                                 "[hkey_current_user\\software\\zavhdrinfo]\n"
                                                                 "\"INITDIRECTORY\" = dword:1\n");
    ASSERT_TRUE(store);
    // The first spelling of the key and of the value stays, while both the type and the data come
    // from the later line.
    const RegistryStore expected{{{"HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo",
                                   {{"InitDirectory", Form::Dword, RegDword, bytesOf({1, 0, 0, 0})}}}}};
    EXPECT_EQ(*store, expected);
    ASSERT_TRUE(findKey(*store, "HKEY_CURRENT_USER\\SOFTWARE\\zavHDRinfo"));
    EXPECT_TRUE(findValue(store->keys[0], "initdirectory"));
    // A lookup must match the whole name, not just its beginning.
    EXPECT_FALSE(findValue(store->keys[0], "initdirectory2"));
    // A parent is not found merely because a key below it is in the store.
    EXPECT_FALSE(findKey(*store, "HKEY_CURRENT_USER\\SoftWare"));
}

TEST(RegistryFile, AnEmptyFileHoldsNothing)
{
    // Here the result is a store with no keys, which is not the same as the missing result that
    // marks a damaged file. A blank file, or the first line alone without a line end, is a valid
    // start.
    EXPECT_EQ(parseRegistryFile(""), RegistryStore{});
    EXPECT_EQ(parseRegistryFile("\n \r\n"), RegistryStore{});
    EXPECT_EQ(parseRegistryFile("Windows Registry Editor Version 5.00"), RegistryStore{});
}

// The name becomes part of the test's name, and PrintTo shows it in place of the raw bytes, some
// of which are not printable.
struct DamagedCase {
    const char* name;
    std::string bytes;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, IsNotTakenForAStore)
{
    EXPECT_FALSE(parseRegistryFile(GetParam().bytes));
}

// Most cases put their damage after these two sound pieces, so that they are refused for that
// damage and not for a missing header or key.
const std::string head = "Windows Registry Editor Version 5.00\n\n";
const std::string key = "[HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo]\n";

// Some of these are near misses. NineDigitDword has the value 1 but a digit too many, and
// UnknownEscape has a single backslash before a c. Utf16WithOddByte has 15 bytes after the mark,
// so the last unit is half there. Utf16WithLoneSurrogate puts the unit D800 before a bracket,
// where the second half of a pair must follow. The names may hold only letters, digits and
// underscores, because GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(DamagedCase{"NoHeader", key + "\"InitDirectory\"=\"/a/\"\n"},
                      DamagedCase{"OlderHeader", "REGEDIT4\n\n" + key},
                      DamagedCase{"Binary", bytesOf({0x7f, 'E', 'L', 'F', 0, 0xff, 0x10})},
                      DamagedCase{"CutShort", head + key + "\"InitDirectory\"=\"/a/"},
                      DamagedCase{"ValueBeforeAnyKey", head + "\"InitDirectory\"=\"/a/\"\n"},
                      DamagedCase{"UnknownEscape", head + key + "\"InitDirectory\"=\"C:\\clips\"\n"},
                      DamagedCase{"JunkAfterText", head + key + "\"InitDirectory\"=\"/a/\" x\n"},
                      DamagedCase{"UnquotedName", head + key + "InitDirectory=\"/a/\"\n"},
                      DamagedCase{"DeletedValue", head + key + "\"InitDirectory\"=-\n"},
                      DamagedCase{"DeletedKey", head + "[-HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo]\n"},
                      DamagedCase{"UnclosedKey", head + "[HKEY_CURRENT_USER\\SoftWare\n"},
                      DamagedCase{"NineDigitDword", head + key + "\"N\"=dword:000000001\n"},
                      DamagedCase{"EmptyDword", head + key + "\"N\"=dword:\n"},
                      DamagedCase{"HalfAByte", head + key + "\"N\"=hex:01,2\n"},
                      DamagedCase{"HexWithoutCommas", head + key + "\"N\"=hex:0102\n"},
                      DamagedCase{"UnclosedType", head + key + "\"N\"=hex(2:01\n"},
                      DamagedCase{"UnknownData", head + key + "\"N\"=qword:1\n"},
                      DamagedCase{"Utf16WithOddByte", "\xFF\xFE" + utf16LeOf(u"Windows") + "W"},
                      DamagedCase{"Utf16WithLoneSurrogate",
                                  "\xFF\xFE" + utf16LeOf(u"Windows Registry Editor Version 5.00\r\n[HKEY_") +
                                      bytesOf({0x00, 0xD8}) + utf16LeOf(u"]\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zav
