#include "cli/CommandLine.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/InspectCommand.h"
#include "cli/MakeCommand.h"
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

CLI::App* addInspect(CLI::App& app, InspectOptions& options)
{
    CLI::App* command = app.add_subcommand("inspect", "Show what each header records, as the window shows it");
    command->add_option("HEADER", options.Headers, "A .zav_hdr header file")->required();
    addJsonFlag(*command, options.Json);
    return command;
}

CLI::App* addMake(CLI::App& app, MakeOptions& options)
{
    CLI::App* command = app.add_subcommand(
        "make", "Rename clips to .zav and write their headers; a folder gives its .zav, .k3g, .3gp and .mp4 clips");
    command->add_option("PATH", options.Paths, "A clip, or a folder of clips")->required();
    command->add_flag("--dry-run", options.DryRun, "Say what would happen, and change nothing");
    command->add_flag("-r,--recursive", options.Recursive, "Take the clips in subfolders too");
    addJsonFlag(*command, options.Json);
    return command;
}

CLI::App* addVerify(CLI::App& app, VerifyOptions& options)
{
    CLI::App* command = app.add_subcommand(
        "verify", "Check that every .zav clip has the right header, and that every header has its clip");
    command->add_option("PATH", options.Paths, "A .zav clip, a .zav_hdr header, or a folder")->required();
    command->add_flag("-r,--recursive", options.Recursive, "Look in subfolders too");
    addJsonFlag(*command, options.Json);
    return command;
}

// Said plainly rather than "a subcommand is required", which is what the parser finds first.
int reportUnknownCommand(const std::string& word)
{
    std::cerr << "zavhdr: unknown command: " << escapeControls(word) << " (inspect, make or verify)\n"
              << "Run with --help for more information.\n";
    return UsageError;
}

} // namespace

int runZavhdr(int argc, char** argv)
{
    CLI::App app("Inspect, make and verify the headers of ZAV clips.", "zavhdr");
    app.set_version_flag("--version", "zavhdr " ZAV_VERSION);
    app.require_subcommand(1);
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
        if (error.get_exit_code() != 0 && app.get_subcommands().empty() && !app.remaining().empty())
            return reportUnknownCommand(app.remaining().front());
        return app.exit(error, std::cout, std::cerr) == 0 ? AllSucceeded : UsageError;
    }

    const Console console{std::cout, std::cerr, platform::standardErrorIsTerminal(), platform::thousandsSeparator()};
    if (*inspectCommand)
        return runInspect(inspect, console);
    if (*makeCommand)
        return runMake(make, console);
    return runVerify(verify, console);
}

} // namespace zav::cli
