/*
 * Runs the command line inside the test process: arguments become an argv, both output streams are
 * gathered in strings, and the status comes back with them. The working folder belongs to the
 * whole process, so it is switched just for the call and put back on leaving the scope.
 */
#include "cli/RunZavhdr.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cli/CommandLine.h"

namespace zav::testing {
namespace {

// Works in `folder` for as long as it lives, as a program started there would.
class InFolder {
  public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(std::filesystem::u8path(folder));
    }
    ~InFolder() { std::filesystem::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

} // namespace

ZavhdrRun runZavhdr(const std::vector<std::string>& arguments, const std::string& folder, const RunStreams& streams)
{
    std::vector<std::string> words{"zavhdr"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers reach into the strings of `words`, which must not grow or change from here
    // on. {"make", "card"} gives a count of 3 and four pointers, the last null.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Opened before the folder changes, so a relative input path starts from the caller's folder,
    // not from `folder`.
    std::FILE* input = std::fopen(streams.Input == "/dev/null" ? "NUL" : streams.Input.c_str(), "rb");
    if (!input)
        throw std::runtime_error("cannot open " + streams.Input);
    std::ostringstream out;
    std::ostringstream err;
    // The same separator the POSIX runs get from their C.UTF-8 locale.
    const cli::Console console{out, err, false, false, ",", input};
    ZavhdrRun run;
    {
        const InFolder inFolder(folder);
        run.Status = cli::runZavhdr(static_cast<int>(words.size()), argv.data(), console);
    }
    std::fclose(input);
    run.Out = out.str();
    run.Err = err.str();
    if (!streams.Output.empty()) {
        // Binary mode keeps "\n" from becoming "\r\n" on Windows.
        std::ofstream(std::filesystem::u8path(streams.Output), std::ios::binary) << run.Out;
        run.Out.clear();
    }
    return run;
}

} // namespace zav::testing
