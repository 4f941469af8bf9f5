#include "cli/UsageErrors.h"

#include <algorithm>
#include <sstream>

#include "base/PathRules.h"
#include "cli/NearestWord.h"
#include "cli/TextOutput.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

// "inspect, make, undo or verify"
std::string namesJoined(const std::vector<std::string>& names)
{
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i)
        joined += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return joined;
}

// "; did you mean make?", where a known word is near what was typed.
std::string didYouMean(std::string_view typed, const std::vector<std::string>& known)
{
    const std::optional<std::string> meant = nearestWord(typed, known);
    return meant ? "; did you mean " + escapeControls(*meant) + "?" : std::string();
}

// The options a command (or the program, before any command) takes, spelled with their dashes.
std::vector<std::string> optionNamesOf(const CLI::App& part)
{
    std::vector<std::string> names;
    for (const CLI::Option* option : part.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    return names;
}

bool isKnownOption(const std::string& word, const std::vector<std::string>& known)
{
    const std::string name = word.substr(0, word.find('='));
    if (std::find(known.begin(), known.end(), name) != known.end())
        return true;
    // Short flags written together ("-r0") are known when each is.
    if (word.size() < 3 || word[1] == '-')
        return false;
    return std::all_of(word.begin() + 1, word.end(), [&known](char letter) {
        return std::find(known.begin(), known.end(), std::string{'-', letter}) != known.end();
    });
}

} // namespace

// The parser's messages quote the arguments they stumble on, and an argument can be a
// file name carrying an escape sequence: each line is made safe like every other name.
// The first line names the program, as every error of zavhdr does, and goes on in
// lower case after it ("zavhdr: the following argument…"), a name such as PATH kept.
void reportParseError(const CLI::App& app, const CLI::Error& error, const Console& console)
{
    std::istringstream message(CLI::FailureMessage::simple(&app, error));
    std::string line;
    if (!std::getline(message, line))
        return;
    if (line.size() > 1 && line[0] >= 'A' && line[0] <= 'Z' && !(line[1] >= 'A' && line[1] <= 'Z'))
        line[0] = foldAsciiLetter(line[0]);
    console.Err << "zavhdr: " << escapeControls(line) << '\n';
    while (std::getline(message, line))
        console.Err << escapeControls(line) << '\n';
}

// Said plainly rather than "a subcommand is required", which is what the parser finds
// first: an option before any command is one zavhdr does not know, any other word a
// command it does not know.
int reportUnknownCommand(const CLI::App& app, const std::string& word, const std::vector<std::string>& commands,
                         const Console& console)
{
    if (word.size() > 1 && word.front() == '-')
        console.Err << "zavhdr: unknown option: " << escapeControls(word) << didYouMean(word, optionNamesOf(app))
                    << '\n';
    else
        console.Err << "zavhdr: unknown command: " << escapeControls(word) << " (" << namesJoined(commands) << ")"
                    << didYouMean(word, commands) << '\n';
    console.Err << "Run with --help for more information.\n";
    return UsageError;
}

std::optional<std::string> unknownOptionIn(const CLI::App& command, const std::vector<std::string>& words)
{
    const std::vector<std::string> known = optionNamesOf(command);
    for (auto word = std::find(words.begin(), words.end(), command.get_name()); word != words.end(); ++word) {
        if (*word == "--")
            break;
        if (word->size() > 1 && word->front() == '-' && !isKnownOption(*word, known))
            return *word;
    }
    return std::nullopt;
}

// The parser names what it could not place in its own way ("-.mp4" for "-r.mp4", read as
// -r and more): the word the user typed is quoted instead, with the nearest option, or,
// where it may be a file's name, how to name a file that begins with a dash.
int reportUnknownOption(const CLI::App& command, const std::string& word, const Console& console)
{
    console.Err << "zavhdr: " << command.get_name() << ": unknown option '" << escapeControls(word) << "'";
    const std::string meant = word.starts_with("--") ? didYouMean(word, optionNamesOf(command)) : std::string();
    const bool mayBeAFile = word.find_first_of("./") != std::string::npos ||
                            platform::hostFileServices().kindOf(word) != platform::PathKind::Missing;
    if (!meant.empty())
        console.Err << meant;
    else if (mayBeAFile)
        console.Err << "; to name a file that begins with a dash, write ./" << escapeControls(word)
                    << " or put -- before it";
    console.Err << "\nRun with --help for more information.\n";
    return UsageError;
}

} // namespace zav::cli
