// The extended-length form every long path is given before a Win32 file call.
#include <gtest/gtest.h>

#include "platform/win32/LongPath.h"

#include <string>

namespace zav::platform {
namespace {

// Checks how a path is turned into the form that Win32 accepts beyond its usual length limit. A
// table drives extendedLengthPathOf, which is handed the current folder as an argument, so no case
// depends on where the test runs. The second test goes through win32Path, which takes UTF-8 and
// leaves a short path exactly as given, extending only a long one.
struct LongPathCase {
    const wchar_t* Path;
    const wchar_t* CurrentFolder;
    const wchar_t* Expected;
};

TEST(LongPath, GivesEachKindOfPathItsExtendedForm)
{
    // A .. never climbs above the root, which is the drive for D:\work and the share for
    // \\server\share\work. A drive letter without a backslash is relative: d:sub follows D:\work
    // because the drives match whatever their case, while E:sub starts at the root of E:.
    const LongPathCase cases[] = {
        {L"C:\\clips\\a.mp4", L"D:\\work", L"\\\\?\\C:\\clips\\a.mp4"},
        {L"c:\\clips\\a.mp4", L"D:\\work", L"\\\\?\\C:\\clips\\a.mp4"},
        {L"C:/clips/sub/a.mp4", L"D:\\work", L"\\\\?\\C:\\clips\\sub\\a.mp4"},
        {L"C:\\clips\\.\\old\\..\\a.mp4", L"D:\\work", L"\\\\?\\C:\\clips\\a.mp4"},
        {L"C:\\clips\\\\sub\\\\a.mp4", L"D:\\work", L"\\\\?\\C:\\clips\\sub\\a.mp4"},
        {L"C:\\..\\..\\a.mp4", L"D:\\work", L"\\\\?\\C:\\a.mp4"},
        {L"C:\\", L"D:\\work", L"\\\\?\\C:\\"},
        {L"C:\\clips\\", L"D:\\work", L"\\\\?\\C:\\clips"},
        // Windows drops the last name's trailing dots and spaces.
        {L"C:\\clips\\a.zav. .", L"D:\\work", L"\\\\?\\C:\\clips\\a.zav"},
        {L"sub\\a.mp4", L"D:\\work", L"\\\\?\\D:\\work\\sub\\a.mp4"},
        {L"sub/a.mp4", L"D:\\", L"\\\\?\\D:\\sub\\a.mp4"},
        {L"..\\other\\a.mp4", L"D:\\work\\deep", L"\\\\?\\D:\\work\\other\\a.mp4"},
        {L"..\\..\\..\\a.mp4", L"D:\\work", L"\\\\?\\D:\\a.mp4"},
        {L".", L"D:\\work", L"\\\\?\\D:\\work"},
        {L"\\clips\\a.mp4", L"D:\\work", L"\\\\?\\D:\\clips\\a.mp4"},
        {L"d:sub\\a.mp4", L"D:\\work", L"\\\\?\\D:\\work\\sub\\a.mp4"},
        {L"E:sub\\a.mp4", L"D:\\work", L"\\\\?\\E:\\sub\\a.mp4"},
        {L"\\\\server\\share\\clips\\a.mp4", L"D:\\work", L"\\\\?\\UNC\\server\\share\\clips\\a.mp4"},
        {L"//server/share/clips/a.mp4", L"D:\\work", L"\\\\?\\UNC\\server\\share\\clips\\a.mp4"},
        {L"\\\\server\\share\\..\\..\\a.mp4", L"D:\\work", L"\\\\?\\UNC\\server\\share\\a.mp4"},
        {L"sub\\a.mp4", L"\\\\server\\share\\work", L"\\\\?\\UNC\\server\\share\\work\\sub\\a.mp4"},
        {L"\\a.mp4", L"\\\\server\\share\\work", L"\\\\?\\UNC\\server\\share\\a.mp4"},
        {L"..\\..\\a.mp4", L"\\\\server\\share\\work", L"\\\\?\\UNC\\server\\share\\a.mp4"},
        // Already extended (or a device): Windows normalises none of it, and neither do we.
        {L"\\\\?\\C:\\clips\\..\\a.mp4", L"D:\\work", L"\\\\?\\C:\\clips\\..\\a.mp4"},
        {L"\\\\?\\UNC\\server\\share\\a.mp4", L"D:\\work", L"\\\\?\\UNC\\server\\share\\a.mp4"},
        {L"\\\\.\\COM1", L"D:\\work", L"\\\\.\\COM1"},
        // Hangul and a character beyond the BMP are names like any other.
        {L"\xC601\xD654/\xD83C\xDFAC.mp4", L"D:\\work", L"\\\\?\\D:\\work\\\xC601\xD654\\\xD83C\xDFAC.mp4"},
    };
    // The loop variable is a reference into the array, so subtracting the array's start gives the
    // row's index for the message.
    for (const LongPathCase& c : cases)
        EXPECT_EQ(extendedLengthPathOf(c.Path, c.CurrentFolder), c.Expected)
            << "path " << std::wstring(c.Path).size() << " units: case " << (&c - cases);
}

TEST(LongPath, ShortPathsStayAsGivenAndLongOnesAreExtended)
{
    EXPECT_EQ(win32Path("C:/clips/a.mp4"), L"C:/clips/a.mp4");
    EXPECT_EQ(win32Path("a.mp4"), L"a.mp4") << "a short relative path stays relative";
    // As given this path has 253 characters, and it resolves to 129. It is extended all the same,
    // so the choice rests on the length before resolving, and 253 already counts as long.
    const std::string deep = "C:\\" + std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\..\\c.mp4";
    EXPECT_EQ(win32Path(deep), L"\\\\?\\C:\\" + std::wstring(120, L'a') + L"\\c.mp4")
        << "a long path is normalised, as Windows would not resolve its .. once extended";
    const std::string deeper = "\\\\server\\share\\" + std::string(250, 'x') + "\\c.mp4";
    EXPECT_EQ(win32Path(deeper), L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'x') + L"\\c.mp4");
}

} // namespace
} // namespace zav::platform
