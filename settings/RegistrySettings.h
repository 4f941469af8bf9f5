#pragma once
// The program's one setting, the folder the user last picked files from, kept in
// the per-user registry (or, on a host without one, in a store file of the same shape).
#include <stdexcept>
#include <string>

namespace zav {

enum class RegistryRoot { CurrentUser };

inline constexpr const char* SettingsKeyPath = "SoftWare\\ZavHdrInfo";
inline constexpr const char* InitDirectoryValueName = "InitDirectory";

// Raised when a value has the wrong type or cannot be stored; the callers let it go.
class ERegistryException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The value's text, or empty text when the key or value is missing or empty.
// Creates nothing. Raises "Invalid data type for '<name>'" for a value that is not a string.
std::string ReadRegString(RegistryRoot root, const std::string& keyPath, const std::string& valueName);

// Stores `text` as a string value, creating the key when missing. Raises
// "Failed to set data for '<name>'" when it cannot be stored.
void WriteRegString(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                    const std::string& text);

} // namespace zav
