#pragma once
// How zavhdr says what is wrong with its arguments: each error on standard error after
// the program's name, the words of the command line quoted as the user typed them and
// made safe to show, with the nearest known word where one is near.
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Console.h"

namespace zav::cli {

// The parser's own message for `error`.
void reportParseError(const CLI::App& app, const CLI::Error& error, const Console& console);
// A word before any command that is none of `commands`; returns the exit status.
int reportUnknownCommand(const CLI::App& app, const std::string& word, const std::vector<std::string>& commands,
                         const Console& console);
// The first word after the command that looks like an option the command does not take;
// none after "--", which ends the options.
std::optional<std::string> unknownOptionIn(const CLI::App& command, const std::vector<std::string>& words);
// That word, said as the user typed it; returns the exit status.
int reportUnknownOption(const CLI::App& command, const std::string& word, const Console& console);

} // namespace zav::cli
