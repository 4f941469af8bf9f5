#pragma once
// A temporary folder for one test, removed afterwards. It also points the per-user
// settings into itself where the host keeps them in files (XDG_CONFIG_HOME), so no test
// touches the machine's own.
#include <cstdint>
#include <string>
#include <vector>

namespace zav::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& root() const { return root_; }
    // `name` may use '/' between folders on every host; the path has the host's separator.
    std::string path(const std::string& name) const;
    // Beside the folder, not in it, so that listing the folder shows only a test's own files.
    std::string configHome() const;
    // The per-user state folder (the journal of runs), beside the folder likewise.
    std::string stateHome() const;

    // Writes `bytes` to `name` (made under the folder), replacing what was there.
    std::string write(const std::string& name, const std::string& bytes) const;
    // A file of `size` bytes that takes no disk space.
    std::string writeSparse(const std::string& name, std::uint64_t size) const;
    std::string makeFolder(const std::string& name) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names in the folder (not in subfolders), sorted.
    std::vector<std::string> list(const std::string& subfolder = "") const;

  private:
    std::string base_;
    std::string root_;
};

// A string of the given bytes, for writing fixtures byte for byte.
std::string bytesOf(std::initializer_list<int> bytes);

} // namespace zav::testing
