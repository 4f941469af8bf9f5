#pragma once
// Runs the built zavhdr as a user would, and captures what it says.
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

// The same with standard error on a pseudo-terminal; `Err` is what the terminal showed.
// Standard output goes nowhere.
ZavhdrRun runZavhdrOnTerminal(const std::vector<std::string>& arguments, const std::string& folder);

nlohmann::json parsedJson(const std::string& text);

} // namespace zav::testing
