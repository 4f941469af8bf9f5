/*
 * Puts one HeaderResult into words in two forms, a line of text for a person and a JSON object for
 * a program, and turns a run's counts into its closing line. Both forms take the reason of a
 * failure from wordsOf and append what undoneRename says of the file's name; the text asks for the
 * terminal display and the JSON for the exact one. No state is kept between calls.
 */
#include "cli/MakeReport.h"

#include "cli/TextOutput.h"
#include "cli/Words.h"
#include "header/ClipTitle.h"
#include "header/HeaderRecord.h"
#include "base/PathRules.h"

namespace zav::cli {
namespace {

// A header that failed after the rename: the clip got its old name back, or could not.
std::string undoneRename(const HeaderResult& result, bool dryRun, Display display)
{
    // RenameUndone is tested before UndoError, so at most one ending is added, and a failure with
    // neither adds nothing.
    if (result.RenameUndone && dryRun)
        return "; it would keep its name";
    if (result.RenameUndone)
        return "; the rename to " + fileNameOf(result.ZavPath, display) + " was undone";
    if (result.UndoError)
        return "; it stays renamed to " + fileNameOf(result.ZavPath, display) +
               " (undoing the rename failed: " + result.UndoError.message() + ")";
    return {};
}

} // namespace

// The line is built in one buffer: a run prints one for every clip.
std::string resultLine(const HeaderResult& result, bool dryRun, const Console& console)
{
    // Only the file name is appended, as the line already opens with the clip's path. The view
    // reads `path` in place and makes no copy.
    const auto appendName = [](std::string& line, const std::string& path) {
        appendEscaped(line, std::string_view(path).substr(PathRules::host().fileNameStart(path)));
    };
    std::string line;
    // Room for the path, the names that may follow and the fixed words. It is only an estimate: a
    // longer line still grows as needed.
    line.reserve(2 * result.ClipPath.size() + 64);
    appendEscaped(line, result.ClipPath);
    line += ": ";
    if (result.Renamed) {
        line += dryRun ? "would be renamed to " : "renamed to ";
        appendName(line, result.ZavPath);
        line += ", ";
    }
    if (result.Outcome == HeaderOutcome::Written) {
        line += "header ";
        appendName(line, result.HeaderPath);
        line += dryRun ? " would be written" : " written";
        // The header keeps its bytes as they are made; the line says what a player shows.
        if (const PathRules rules = PathRules::host(); titleMayBeCut(rules, result.ClipPath))
            if (const ClipTitle title = clipTitleOf(rules, result.ClipPath); title.Cut) {
                line += dryRun ? "; its title would be cut to \"" : "; its title is cut to \"";
                appendEscaped(line, title.Shown);
                line += '"';
            }
        return line;
    }
    if (result.Outcome == HeaderOutcome::AlreadyRight) {
        line += "header ";
        appendName(line, result.HeaderPath);
        line += dryRun ? " is already right" : " already right";
        return line;
    }
    // Written and AlreadyRight have returned above, so every other outcome is worded as a failure.
    line += dryRun ? "would fail: " : "failed: ";
    constexpr Display display = Display::Terminal;
    line += wordsOf(result, console.Separator, display).Reason;
    line += undoneRename(result, dryRun, display);
    return line;
}

// One write for the line and its end.
void writeResultLine(std::ostream& out, const HeaderResult& result, bool dryRun, const Console& console)
{
    std::string line = resultLine(result, dryRun, console);
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

std::string summaryLine(const MakeCounts& counts, bool dryRun)
{
    const std::string written = counted(counts.Written, "header", "headers");
    // Empty at zero, so the part and its comma vanish together, while the failed count is printed
    // even at 0. Counts of 3, 2 and 1 give "3 headers written, 2 already right, 1 failed".
    const std::string right =
        counts.AlreadyRight == 0 ? std::string() : ", " + std::to_string(counts.AlreadyRight) + " already right";
    if (dryRun)
        return written + " would be written" + right + ", " + std::to_string(counts.Failed) + " would fail";
    return written + " written" + right + ", " + std::to_string(counts.Failed) + " failed";
}

nlohmann::ordered_json jsonOf(const HeaderResult& result, bool dryRun, const Console& console)
{
    const OutcomeWords words = wordsOf(result, console.Separator, Display::Exact);
    // Every object has these keys, in this order; those added below appear only where they apply,
    // so a reader must test for them.
    nlohmann::ordered_json object = {
        {"path", result.ClipPath},      {"outcome", words.Name},      {"dry_run", dryRun},
        {"renamed", result.Renamed},    {"zav_path", result.ZavPath}, {"header_path", result.HeaderPath},
        {"clip_size", result.ClipSize},
    };
    // An object carries either recorded_size or reason, never both.
    if (endsWithItsHeader(result)) {
        object["recorded_size"] = recordedSizeOf(result.ClipSize);
        if (const PathRules rules = PathRules::host(); titleMayBeCut(rules, result.ClipPath))
            if (const ClipTitle title = clipTitleOf(rules, result.ClipPath); title.Cut) {
                object["title"] = title.Shown;
                object["title_cut"] = true;
            }
    } else
        object["reason"] = words.Reason + undoneRename(result, dryRun, Display::Exact);
    if (result.Error)
        object["error"] = result.Error.message();
    // Tested apart from undo_error, unlike in undoneRename, where the first match hides the other.
    if (result.RenameUndone)
        object["rename_undone"] = true;
    if (result.UndoError)
        object["undo_error"] = result.UndoError.message();
    return object;
}

} // namespace zav::cli
