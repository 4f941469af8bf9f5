#pragma once
// A temporary folder for one test, removed afterwards. It also points the per-user
// settings (XDG_CONFIG_HOME) into itself, so no test touches the machine's own.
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
    std::string path(const std::string& name) const { return root_ + "/" + name; }
    // Beside the folder, not in it, so that listing the folder shows only a test's own files.
    std::string configHome() const { return base_ + "/config"; }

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
