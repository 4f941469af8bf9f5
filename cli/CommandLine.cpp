#include "cli/CommandLine.h"

#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "base/PathRules.h"
#include "cli/InspectCommand.h"
#include "cli/MakeCommand.h"
#include "cli/StandardOutput.h"
#include "cli/TextOutput.h"
#include "cli/VerifyCommand.h"
#include "platform/Locale.h"
#include "platform/Terminal.h"

namespace zav::cli {
namespace {

void addJsonFlag(CLI::App& command, bool& json)
{
    command.add_flag("--json", json, "Write the results as one JSON document");
}

// PATH, and --files-from with -0 for more paths than a command line holds.
void addPaths(CLI::App& command, std::vector<std::string>& paths, PathList& list, const std::string& pathHelp)
{
    command.add_option("PATH", paths, pathHelp);
    CLI::Option* filesFrom = command.add_option(
        "--files-from", list.File, "Take more paths from LIST (- for standard input), one a line, after any PATH");
    filesFrom->type_name("LIST");
    command
        .add_flag_function(
            "-0,--null", [&list](std::int64_t) { list.Separator = '\0'; },
            "The paths of LIST end with a NUL byte, as find -print0 writes them")
        ->needs(filesFrom);
}

CLI::App* addInspect(CLI::App& app, InspectOptions& options)
{
    CLI::App* command = app.add_subcommand("inspect", "Show what each header records, as the window shows it");
    command->add_option("HEADER", options.Headers, "A .zav_hdr header file")->required();
    addJsonFlag(*command, options.Json);
    return command;
}

CLI::App* addMake(CLI::App& app, MakeOptions& options)
{
    CLI::App* command = app.add_subcommand("make", "Rename clips to .zav and write their headers; a folder gives its " +
                                                       clipExtensionsJoined("", ", ", " and ") + " clips");
    addPaths(*command, options.Paths, options.List, "A clip, or a folder of clips");
    command->add_flag("--dry-run", options.DryRun, "Say what would happen, and change nothing");
    command->add_flag("-r,--recursive", options.Recursive, "Take the clips in subfolders too");
    addJsonFlag(*command, options.Json);
    return command;
}

CLI::App* addVerify(CLI::App& app, VerifyOptions& options)
{
    CLI::App* command = app.add_subcommand(
        "verify", "Check that every .zav clip has the right header, and that every header has its clip");
    addPaths(*command, options.Paths, options.List, "A .zav clip, a .zav_hdr header, or a folder");
    command->add_flag("-r,--recursive", options.Recursive, "Look in subfolders too");
    addJsonFlag(*command, options.Json);
    return command;
}

// The parser's messages quote the arguments they stumble on, and an argument can be a
// file name carrying an escape sequence: each line is made safe like every other name.
void reportParseError(const CLI::App& app, const CLI::Error& error)
{
    std::istringstream message(CLI::FailureMessage::simple(&app, error));
    for (std::string line; std::getline(message, line);)
        std::cerr << escapeControls(line) << '\n';
}

// Said plainly rather than "a subcommand is required", which is what the parser finds first.
int reportUnknownCommand(const std::string& word)
{
    std::cerr << "zavhdr: unknown command: " << escapeControls(word) << " (inspect, make or verify)\n"
              << "Run with --help for more information.\n";
    return UsageError;
}

int reportMissingPath()
{
    std::cerr << "PATH is required (or --files-from LIST)\nRun with --help for more information.\n";
    return UsageError;
}

int runCommand(int argc, char** argv, const Console& console)
{
    CLI::App app("Inspect, make and verify the headers of ZAV clips.", "zavhdr");
    app.set_version_flag("--version", "zavhdr " ZAV_VERSION);
    app.require_subcommand(1);
    app.footer("Output is UTF-8 when redirected to a file or a pipe; a Windows console is given its\n"
               "characters through the console itself, so any name shows whatever its code page.");
    InspectOptions inspect;
    MakeOptions make;
    VerifyOptions verify;
    CLI::App* inspectCommand = addInspect(app, inspect);
    CLI::App* makeCommand = addMake(app, make);
    addVerify(app, verify);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end the run successfully; every other parse error is a usage error.
        if (error.get_exit_code() == 0)
            return app.exit(error, console.Out, std::cerr) == 0 ? AllSucceeded : UsageError;
        if (app.get_subcommands().empty() && !app.remaining().empty())
            return reportUnknownCommand(app.remaining().front());
        reportParseError(app, error);
        return UsageError;
    }

    if (*inspectCommand)
        return runInspect(inspect, console);
    if (*makeCommand)
        return make.Paths.empty() && make.List.File.empty() ? reportMissingPath() : runMake(make, console);
    return verify.Paths.empty() && verify.List.File.empty() ? reportMissingPath() : runVerify(verify, console);
}

// Points std::cerr at another buffer for as long as it lives.
class ErrorsThrough {
  public:
    explicit ErrorsThrough(std::streambuf& buffer) : previous_(std::cerr.rdbuf(&buffer)) {}
    ~ErrorsThrough() { std::cerr.rdbuf(previous_); }
    ErrorsThrough(const ErrorsThrough&) = delete;
    ErrorsThrough& operator=(const ErrorsThrough&) = delete;

  private:
    std::streambuf* previous_;
};

} // namespace

int runZavhdr(int argc, char** argv)
{
    // Errors and progress reach standard error through the same writers as the results;
    // std::cerr stays unit-buffered, so each message is written at once.
    OutputBuffer errors(StandardStream::Error, false);
    const ErrorsThrough errorsThrough(errors);
    const bool outIsTerminal = standardOutputIsTerminal();
    OutputBuffer buffer(StandardStream::Output, outIsTerminal);
    std::ostream out(&buffer);
    const Console console{out, std::cerr, platform::standardErrorIsTerminal(), outIsTerminal,
                          platform::thousandsSeparator()};
    int status = runCommand(argc, argv, console);
    out.flush();
    if (buffer.failed()) {
        std::cerr << "zavhdr: cannot write the results to standard output: " << buffer.error().message() << '\n';
        status = SomethingFailed;
    }
    return status;
}

} // namespace zav::cli
