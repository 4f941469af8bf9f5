#pragma once
// The host's file services, as the core needs them: what stands at a path, the
// exclusive size probe, opens that share with other programs, renames that never
// replace a file, and atomic replacement of small files such as the settings store.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace zav::platform {

enum class PathKind { Missing, File, Directory, Other };

PathKind pathKindOf(const std::string& path);

// Opens the file for reading with no sharing granted to others, so it fails while
// another program holds the file open; yields the file's size or why it failed.
struct ExclusiveSize {
    std::uint64_t size = 0;
    std::error_code error;
};
ExclusiveSize exclusiveSizeOf(const std::string& path);

// An open file, closed when it goes out of scope.
class OpenFile {
  public:
    // Reading, granting others read and write sharing.
    static OpenFile openForSharedRead(const std::string& path, std::error_code& error);
    // Writing an existing file from its start without shortening it, sharing as above.
    static OpenFile openExistingForSharedWrite(const std::string& path, std::error_code& error);
    // Creating a new file with read and write access; fails when anything exists at the path.
    static OpenFile createNew(const std::string& path, std::error_code& error);

    OpenFile() = default;
    // Takes charge of a handle that the host opened.
    explicit OpenFile(std::intptr_t handle) : handle_(handle) {}
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    bool isOpen() const { return handle_ != invalidHandle; }
    // Both go on until `count` bytes are done, the end of the file or an error.
    std::size_t read(void* buffer, std::size_t count, std::error_code& error);
    std::size_t write(const void* buffer, std::size_t count, std::error_code& error);
    // Makes what was written durable; reports the error of a late write-back too.
    std::error_code close();

  private:
    static constexpr std::intptr_t invalidHandle = -1;
    std::intptr_t handle_ = invalidHandle;
};

// Renames `from` to `to`, refusing when anything exists at `to`.
std::error_code renameNoReplace(const std::string& from, const std::string& to);

// Reads a small file whole; no value when it cannot be read (`error` says why, and is
// std::errc::no_such_file_or_directory when nothing is there).
std::optional<std::string> readWholeFile(const std::string& path, std::error_code& error);

// Replaces the file at `path` with `contents` so that a reader sees the old file or the
// new one, never a mix: the new text goes to a temporary file in the same folder first.
std::error_code replaceFileAtomically(const std::string& path, const std::string& contents);

// Creates a folder and its parents where missing.
std::error_code createDirectories(const std::string& path);

// The folder under which per-user settings live (with no trailing separator).
std::string userConfigDirectory();

} // namespace zav::platform
