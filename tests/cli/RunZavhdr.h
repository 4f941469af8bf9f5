#pragma once
// Runs zavhdr as a user would, and captures what it says: on POSIX hosts the built
// program in a process of its own; on Windows, where a test starts no process cheaply
// under an emulator, the same commands in-process on streams of the test's own.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zav::testing {

struct ZavhdrRun {
    int Status = -1; // the exit status; -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

// Where zavhdr's standard input comes from, and where its output goes when not captured.
struct RunStreams {
    std::string Input = "/dev/null";
    std::string Output; // empty: captured in ZavhdrRun::Out
};

// Runs zavhdr with `arguments` in `folder`, with the C.UTF-8 locale, so that the
// thousands separator is ','.
ZavhdrRun runZavhdr(const std::vector<std::string>& arguments, const std::string& folder,
                    const RunStreams& streams = {});

// The same with standard error on a pseudo-terminal of the type `term` (TERM); `Err` is
// what the terminal showed. Standard output goes nowhere. POSIX hosts only.
ZavhdrRun runZavhdrOnTerminal(const std::vector<std::string>& arguments, const std::string& folder,
                              const std::string& term = "xterm");

inline nlohmann::json parsedJson(const std::string& text)
{
    return nlohmann::json::parse(text);
}

} // namespace zav::testing
