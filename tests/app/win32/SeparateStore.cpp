// The store of one test on Windows: for this process, HKEY_CURRENT_USER is a key of the
// test's own, removed afterwards, so that no test sees what another one stored.
#include "platform/win32/WindowsApi.h"

#include <stdexcept>

#include "../WindowTesting.h"
#include "platform/win32/WideText.h"

namespace zav::testing {
namespace {

HKEY handleOf(std::uintptr_t key)
{
    return reinterpret_cast<HKEY>(key);
}

} // namespace

SeparateStore::SeparateStore(const TempFolder& folder) : folder_(folder)
{
    static unsigned made = 0;
    keyName_ = "Software\\ZavHdrInfo tests\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, platform::wideFromUtf8(keyName_).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot make the test's registry key");
    key_ = reinterpret_cast<std::uintptr_t>(key);
    if (RegOverridePredefKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS)
        throw std::runtime_error("cannot give the test a registry of its own");
}

SeparateStore::~SeparateStore()
{
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(handleOf(key_));
    RegDeleteTreeW(HKEY_CURRENT_USER, platform::wideFromUtf8(keyName_).c_str());
}

void SeparateStore::storeDirectoryOfTheWrongType() const
{
    const DWORD number = 42;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"SoftWare\\ZavHdrInfo", L"InitDirectory", REG_DWORD, &number,
                              sizeof number),
              ERROR_SUCCESS);
}

} // namespace zav::testing
