// The settings store on Windows is the real registry under HKEY_CURRENT_USER. Each test
// uses a key of its own, removed afterwards, so that tests running side by side (and the
// program's own key) are left alone.
#include <gtest/gtest.h>

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"
#include "settings/RegistrySettings.h"

#include <string>

namespace zav {
namespace {

using platform::wideFromUtf8;

class RegistryStore : public ::testing::Test {
  protected:
    // The process id keeps apart test programs running at once, and the test name keeps apart
    // tests within one. GoogleTest sets the current test before it builds the fixture, so the name
    // is available here.
    const std::string key = "SoftWare\\ZavHdrInfo-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();

    // Deletes the key with its subkeys and values. The result is ignored because a test may have
    // made no key.
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, wideFromUtf8(key).c_str()); }

    bool keyExists() const
    {
        HKEY handle = nullptr;
        // RegOpenKeyExW, unlike RegCreateKeyExW, never makes the key, so asking does not change
        // the answer.
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, wideFromUtf8(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(handle);
        return true;
    }

    void setRaw(const std::string& name, DWORD type, const void* data, DWORD size) const
    {
        // Makes the key when it is missing, so a test can start with this call. The size is in
        // bytes and, for strings, covers the terminator only if the caller counts it.
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, wideFromUtf8(key).c_str(), wideFromUtf8(name).c_str(), type,
                                    data, size),
                  ERROR_SUCCESS);
    }

    std::wstring rawString(const std::string& name) const
    {
        wchar_t data[256] = {};
        // The size is in bytes, 512 for these 256 characters, not a character count. RRF_RT_REG_SZ
        // makes the read fail for another type, so a string that comes back also proves how it was
        // stored.
        DWORD size = sizeof data;
        EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, wideFromUtf8(key).c_str(), wideFromUtf8(name).c_str(),
                                 RRF_RT_REG_SZ, nullptr, data, &size),
                  ERROR_SUCCESS);
        return data;
    }
};

TEST_F(RegistryStore, ReadingAMissingKeyGivesNothingAndCreatesNothing)
{
    EXPECT_EQ(ReadRegString(RegistryRoot::CurrentUser, key, InitDirectoryValueName), "");
    EXPECT_FALSE(keyExists());
}

TEST_F(RegistryStore, KeepsAnyFolderNameAsAStringValueBesideTheKeysOtherValues)
{
    // A neighbour of another type, checked at the end to show that writing one value twice leaves
    // the rest of the key alone.
    const DWORD volume = 7;
    setRaw("Volume", REG_DWORD, &volume, sizeof volume);
    // Hangul, a character outside code page 949 and one outside the Basic Multilingual Plane.
    const std::string folder = "C:\\\xEC\x98\x81\xED\x99\x94\\\xE4\xB8\xAD\\\xF0\x9F\x8E\xAC\\";
    WriteRegString(RegistryRoot::CurrentUser, key, InitDirectoryValueName, folder);
    EXPECT_EQ(ReadRegString(RegistryRoot::CurrentUser, key, InitDirectoryValueName), folder);
    EXPECT_EQ(rawString(InitDirectoryValueName), wideFromUtf8(folder)) << "stored as REG_SZ, in UTF-16";

    WriteRegString(RegistryRoot::CurrentUser, key, InitDirectoryValueName, "D:\\clips\\");
    // Written under InitDirectoryValueName and read back in lower case. It also shows that the
    // second write replaced the first folder.
    EXPECT_EQ(ReadRegString(RegistryRoot::CurrentUser, key, "initdirectory"), "D:\\clips\\") << "names ignore case";
    DWORD kept = 0;
    DWORD size = sizeof kept;
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, wideFromUtf8(key).c_str(), L"Volume", RRF_RT_REG_DWORD, nullptr, &kept,
                             &size),
              ERROR_SUCCESS);
    EXPECT_EQ(kept, volume);
}

TEST_F(RegistryStore, ReadsStringTypesAsStoredAndRefusesOthers)
{
    const std::wstring expandable = L"%TEMP%\\clips";
    // Twelve characters and the terminator, two bytes each, make 26 bytes.
    setRaw("Expandable", REG_EXPAND_SZ, expandable.c_str(), static_cast<DWORD>((expandable.size() + 1) * 2));
    EXPECT_EQ(ReadRegString(RegistryRoot::CurrentUser, key, "Expandable"), "%TEMP%\\clips") << "not expanded";

    // The registry stores the four bytes as given, with no terminator, so the reader has to take
    // the length from the size and not search for a null.
    const wchar_t unterminated[] = {L'a', L'b'};
    setRaw("Unterminated", REG_SZ, unterminated, sizeof unterminated);
    EXPECT_EQ(ReadRegString(RegistryRoot::CurrentUser, key, "Unterminated"), "ab");

    const DWORD number = 42;
    setRaw(InitDirectoryValueName, REG_DWORD, &number, sizeof number);
    // The value exists but has the wrong type, which must raise an error and not look like a
    // missing value. ADD_FAILURE is reached only if nothing was thrown.
    try {
        ReadRegString(RegistryRoot::CurrentUser, key, InitDirectoryValueName);
        ADD_FAILURE() << "a DWORD was read as a string";
    } catch (const ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'InitDirectory'");
    }

    // A value with no data reads as an empty string even though its type is not a string type,
    // unlike the DWORD above.
    setRaw("Empty", REG_BINARY, nullptr, 0);
    EXPECT_EQ(ReadRegString(RegistryRoot::CurrentUser, key, "Empty"), "");
}

TEST_F(RegistryStore, AKeyThatCannotBeMadeIsReportedAsAFailedWrite)
{
    // A value cannot be stored under a key whose path runs through a value-less name
    // longer than the registry allows (255 characters).
    const std::string tooLong = key + "\\" + std::string(300, 'k');
    // The long path lies under this test's own key, so whatever part of it gets made is removed in
    // TearDown. The error names the value being written, not the key that could not be made.
    try {
        WriteRegString(RegistryRoot::CurrentUser, tooLong, InitDirectoryValueName, "C:\\");
        ADD_FAILURE() << "the write was not refused";
    } catch (const ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'InitDirectory'");
    }
}

} // namespace
} // namespace zav
