#pragma once
// The paths a command is given: those on its command line first, then those of the
// list that --files-from names (a file, or "-" for standard input), one at a time, so
// that a list of a million clips is never held whole and never meets the shell's limit
// on the length of a command line.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zav::cli {

struct PathList {
    std::string File;      // "-" for standard input; empty when there is no list
    char Separator = '\n'; // '\0' for lists written by find -print0
};

class NamedPaths {
  public:
    explicit NamedPaths(const std::vector<std::string>& arguments) : arguments_(arguments) {}
    ~NamedPaths();
    NamedPaths(const NamedPaths&) = delete;
    NamedPaths& operator=(const NamedPaths&) = delete;

    // Opens the list; the system's reason when it cannot be opened.
    std::error_code openList(const PathList& list);

    // The next path, or nothing when all are taken. Empty entries of the list (blank lines,
    // the end after a last separator) are no paths and are passed over.
    std::optional<std::string> next();

    // What went wrong reading the list, once next() has returned nothing.
    std::error_code listError() const { return listError_; }

  private:
    bool refill();

    const std::vector<std::string>& arguments_;
    std::size_t nextArgument_ = 0;
    PathList list_;
    std::FILE* in_ = nullptr;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    std::error_code listError_;
};

} // namespace zav::cli
