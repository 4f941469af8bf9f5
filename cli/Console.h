#pragma once
// Where a command reads and writes: results to standard output, errors and progress to
// standard error, sizes with the user's thousands separator, a list of paths named "-"
// from standard input. Tests give it streams of their own.
#include <cstdio>
#include <ostream>
#include <string>

namespace zav::cli {

struct Console {
    std::ostream& Out;
    std::ostream& Err;
    bool ErrIsTerminal = false;  // progress is drawn only then
    bool OutIsTerminal = false;  // results then share the terminal with the progress line
    std::string Separator;       // the user's thousands separator
    std::FILE* In = stdin;       // where a list of paths named "-" is read
    bool ErrClearsLines = false; // the terminal takes the code that clears a line
};

// The exit statuses of zavhdr.
enum ExitStatus : int {
    AllSucceeded = 0,
    SomethingFailed = 1, // a file failed or a problem was found
    UsageError = 2,
};

} // namespace zav::cli
