// The settings store on Windows: the real registry under HKEY_CURRENT_USER, through the
// W functions so that any folder name is kept exactly.
#include "platform/SettingsStore.h"

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <vector>

namespace zav::platform {
namespace {

// Closes the key when it goes out of scope.
class OpenKey {
  public:
    explicit OpenKey(HKEY key) : key_(key) {}
    ~OpenKey() { ::RegCloseKey(key_); }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY get() const { return key_; }

  private:
    HKEY key_;
};

// The text of REG_SZ or REG_EXPAND_SZ data, which need not end in a zero: up to the first zero.
std::string textOf(const std::vector<BYTE>& data)
{
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    if (!text.empty())
        std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
                  reinterpret_cast<BYTE*>(text.data()));
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    return utf8FromWide(text);
}

// The value's type and data; the data may grow between asking its size and reading it.
LSTATUS queryValue(HKEY key, const std::wstring& name, DWORD& type, std::vector<BYTE>& data)
{
    for (;;) {
        DWORD size = 0;
        LSTATUS status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return status;
        data.resize(size);
        status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
        if (status != ERROR_MORE_DATA) {
            data.resize(size);
            return status;
        }
    }
}

} // namespace

StoredString readUserString(const std::string& keyPath, const std::string& valueName)
{
    HKEY key = nullptr;
    // Opening, never creating: reading leaves the registry as it was.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, wideFromUtf8(keyPath).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    const OpenKey open(key);
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (queryValue(key, wideFromUtf8(valueName), type, data) != ERROR_SUCCESS)
        return {};
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return {StoredString::Kind::Text, textOf(data)};
    if (data.empty())
        return {StoredString::Kind::Text, {}};
    return {StoredString::Kind::WrongType, {}};
}

std::error_code writeUserString(const std::string& keyPath, const std::string& valueName, const std::string& text)
{
    HKEY key = nullptr;
    LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, wideFromUtf8(keyPath).c_str(), 0, nullptr,
                                       REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return windowsError(static_cast<unsigned long>(status));
    const OpenKey open(key);
    const std::wstring wide = wideFromUtf8(text);
    // The stored data ends in its zero, as readers of REG_SZ expect.
    status =
        ::RegSetValueExW(key, wideFromUtf8(valueName).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                         static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    return status == ERROR_SUCCESS ? std::error_code{} : windowsError(static_cast<unsigned long>(status));
}

} // namespace zav::platform
