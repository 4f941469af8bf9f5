#pragma once
// The paths a command is given: those on its command line first, then those of the
// list that --files-from names (a file, or "-" for standard input), one at a time, so
// that a list of a million clips is never held whole and never meets the shell's limit
// on the length of a command line. The list's entries are held one at a time and none
// longer than the longest path, so that a list without end (/dev/zero on standard input)
// is given up with a reason rather than read for ever.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "medialist/ClipCollection.h"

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

    // Opens the list; why it cannot be taken (it cannot be opened, or it is a device other
    // than standard input), or nothing.
    std::string openList(const PathList& list, std::FILE* standardInput = stdin);

    // The next path, or nothing when all are taken. Empty entries of the list (blank lines,
    // the end after a last separator) are no paths and are passed over.
    std::optional<std::string> next();

    // What went wrong reading the list, once next() has returned nothing.
    std::error_code listError() const { return listError_; }
    // Why the list was given up part way, naming the entry; empty when it was read whole.
    const std::string& listFault() const { return listFault_; }

  private:
    bool refill();
    void closeList();
    void giveUp(std::string reason);

    const std::vector<std::string>& arguments_;
    std::size_t nextArgument_ = 0;
    PathList list_;
    std::FILE* in_ = nullptr;
    std::FILE* standardInput_ = stdin;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    std::size_t entries_ = 0; // entries of the list ended so far, blank ones included
    std::size_t blanks_ = 0;  // of those, the blank ones since the last path
    std::error_code listError_;
    std::string listFault_;
};

// Hands every path, in order, to `collector`.
void collectFiles(NamedPaths& paths, ClipCollector& collector);

} // namespace zav::cli
