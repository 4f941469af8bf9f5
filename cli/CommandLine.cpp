#include "cli/CommandLine.h"

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "base/PathRules.h"
#include "cli/InspectCommand.h"
#include "cli/MakeCommand.h"
#include "cli/StandardOutput.h"
#include "cli/UndoCommand.h"
#include "cli/UsageErrors.h"
#include "cli/VerifyCommand.h"
#include "platform/Locale.h"
#include "platform/Terminal.h"

namespace zav::cli {
namespace {

// The parser gives up "--" after a command's first path (`make a.mp4 -- -r.mp4`) to
// the program, which then knows no "-r.mp4": a positional after the paths that is never
// filled keeps "--" with the command. The paths take every word, so it stays empty.
void keepDashDashAfterPaths(CLI::App& command)
{
    static std::string neverFilled;
    command.add_option("REST", neverFilled)->group("");
}

// The help of the parser, but for the positional that is never filled.
class HelpFormatter final : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App* app, std::string name) const override
    {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        if (const std::size_t at = usage.find(" []"); at != std::string::npos)
            usage.erase(at, 3);
        return usage;
    }
};

void addJsonFlag(CLI::App& command, bool& json)
{
    command.add_flag("--json", json, "Write the results as one JSON document");
}

// PATH, and --files-from with -0 for more paths than a command line holds.
void addPaths(CLI::App& command, std::vector<std::string>& paths, PathList& list, const std::string& pathHelp)
{
    command.add_option("PATH", paths, pathHelp);
    keepDashDashAfterPaths(command);
    CLI::Option* filesFrom = command.add_option(
        "--files-from", list.File, "Take more paths from LIST (- for standard input), one a line, after any PATH");
    filesFrom->type_name("LIST");
    command
        .add_flag_function(
            "-0,--null", [&list](std::int64_t) { list.Separator = '\0'; },
            "The paths of LIST end with a NUL byte, as find -print0 writes them")
        ->needs(filesFrom);
}

int reportMissingPath(const Console& console)
{
    console.Err << "zavhdr: PATH is required (or --files-from LIST)\nRun with --help for more information.\n";
    return UsageError;
}

// What runs a command once its arguments are parsed into the options it defined.
using ParsedCommand = std::function<int(const Console&)>;

// A command's options are added to its part of the parser, where the parse fills them in.
ParsedCommand defineInspect(CLI::App& command)
{
    auto options = std::make_shared<InspectOptions>();
    command.add_option("HEADER", options->Headers, "A .zav_hdr header file")->required();
    keepDashDashAfterPaths(command);
    addJsonFlag(command, options->Json);
    return [options](const Console& console) { return runInspect(*options, console); };
}

ParsedCommand defineMake(CLI::App& command)
{
    auto options = std::make_shared<MakeOptions>();
    addPaths(command, options->Paths, options->List, "A clip, or a folder of clips");
    command.add_flag("--dry-run", options->DryRun, "Say what would happen, and change nothing");
    command.add_flag("-r,--recursive", options->Recursive, "Take the clips in subfolders too");
    addJsonFlag(command, options->Json);
    return [options](const Console& console) {
        return options->Paths.empty() && options->List.File.empty() ? reportMissingPath(console)
                                                                    : runMake(*options, console);
    };
}

ParsedCommand defineVerify(CLI::App& command)
{
    auto options = std::make_shared<VerifyOptions>();
    addPaths(command, options->Paths, options->List, "A .zav clip, a .zav_hdr header, or a folder");
    command.add_flag("-r,--recursive", options->Recursive, "Look in subfolders too");
    addJsonFlag(command, options->Json);
    return [options](const Console& console) {
        return options->Paths.empty() && options->List.File.empty() ? reportMissingPath(console)
                                                                    : runVerify(*options, console);
    };
}

ParsedCommand defineUndo(CLI::App& command)
{
    auto options = std::make_shared<UndoOptions>();
    command.add_option("RUN", options->Run, "A kept run, as undo --list names it");
    CLI::Option* dryRun =
        command.add_flag("--dry-run", options->DryRun, "Say what would be taken back, and change nothing");
    CLI::Option* list =
        command.add_flag("--list", options->List, "List the kept runs, newest first, and take back nothing")
            ->excludes(dryRun);
    command
        .add_option("--in", options->In,
                    "Where the run's folder is now, when it is no longer where the run was made (a card mounted at "
                    "another place)")
        ->excludes(list);
    addJsonFlag(command, options->Json);
    return [options](const Console& console) {
        if (options->List && !options->Run.empty()) {
            console.Err << "zavhdr: undo --list takes no RUN\nRun with --help for more information.\n";
            return static_cast<int>(UsageError);
        }
        return runUndo(*options, console);
    };
}

// zavhdr's commands: a new command is one more row.
struct Command {
    std::string Name;
    std::string Summary;
    ParsedCommand (*Define)(CLI::App& command);
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"inspect", "Show what each header records, as the window shows it", defineInspect},
        {"make",
         "Rename clips to .zav and write their headers; a folder gives its " + clipExtensionsJoined("", ", ", " and ") +
             " clips",
         defineMake},
        {"undo", "Take back the last run of make (or run RUN): headers removed or put back, clips renamed back",
         defineUndo},
        {"verify",
         "Check that every .zav clip has the right header, that every header has its clip, and which clips are "
         "not made yet",
         defineVerify},
    };
    return table;
}

std::vector<std::string> commandNameList()
{
    std::vector<std::string> names;
    for (const Command& command : commands())
        names.push_back(command.Name);
    return names;
}

} // namespace

int runZavhdr(int argc, char** argv, const Console& console)
{
    CLI::App app("Inspect, make, undo and verify the headers of ZAV clips.", "zavhdr");
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", "zavhdr " ZAV_VERSION);
    app.require_subcommand(1);
    app.footer(outputNote());
    std::vector<std::pair<CLI::App*, ParsedCommand>> defined;
    for (const Command& command : commands()) {
        CLI::App* part = app.add_subcommand(command.Name, command.Summary);
        defined.emplace_back(part, command.Define(*part));
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end the run successfully; every other parse error is a usage error.
        if (error.get_exit_code() == 0)
            return app.exit(error, console.Out, console.Err) == 0 ? AllSucceeded : UsageError;
        if (app.get_subcommands().empty() && !app.remaining().empty())
            return reportUnknownCommand(app, app.remaining().front(), commandNameList(), console);
        if (dynamic_cast<const CLI::ExtrasError*>(&error) && !app.get_subcommands().empty()) {
            const std::vector<std::string> words(argv + 1, argv + argc);
            const CLI::App& command = *app.get_subcommands().front();
            if (const std::optional<std::string> word = unknownOptionIn(command, words))
                return reportUnknownOption(command, *word, console);
        }
        reportParseError(app, error, console);
        return UsageError;
    }
    for (const auto& [part, run] : defined)
        if (*part)
            return run(console);
    return UsageError; // the parser requires one command, so never here
}

namespace {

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

int runZavhdrOnStandardStreams(int argc, char** argv)
{
    // Errors and progress reach standard error through the same writers as the results;
    // std::cerr stays unit-buffered, so each message is written at once.
    OutputBuffer errors(StandardStream::Error, false);
    const ErrorsThrough errorsThrough(errors);
    keepGoingWhenOutputCloses();
    const bool outIsTerminal = standardOutputIsTerminal();
    OutputBuffer buffer(StandardStream::Output, outIsTerminal);
    std::ostream out(&buffer);
    // What reads a pipe often shows it on the same terminal: a progress line there would
    // be glued to what it shows.
    const Console console{out,
                          std::cerr,
                          platform::standardErrorIsTerminal() && !standardOutputIsPipe(),
                          outIsTerminal,
                          platform::thousandsSeparator(),
                          stdin,
                          platform::standardErrorClearsLines()};
    int status = runZavhdr(argc, argv, console);
    out.flush();
    if (buffer.failed()) {
        std::cerr << "zavhdr: cannot write the results to standard output: " << buffer.error().message() << '\n';
        status = SomethingFailed;
    }
    return status;
}

} // namespace zav::cli
