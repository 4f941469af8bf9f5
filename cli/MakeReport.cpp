#include "cli/MakeReport.h"

#include "cli/TextOutput.h"
#include "header/ClipTitle.h"
#include "header/HeaderRecord.h"
#include "base/PathRules.h"
#include "base/SizeText.h"

namespace zav::cli {
namespace {

// Text for the terminal has its controls escaped; JSON carries names exactly.
enum class Display { Terminal, Exact };

std::string nameOf(const std::string& path, Display display)
{
    const std::string name = PathRules::host().fileName(path);
    return display == Display::Terminal ? escapeControls(name) : name;
}

std::string withError(std::string text, const std::error_code& error)
{
    return error ? text + ": " + error.message() : text;
}

// Why a clip got no header, in words a user can act on.
std::string reasonOf(const HeaderResult& result, std::string_view separator, Display display)
{
    switch (result.Outcome) {
    case HeaderOutcome::ZavNameTaken:
        return "another file is already called " + nameOf(result.ZavPath, display);
    case HeaderOutcome::ClipMissing:
        return "no such clip";
    case HeaderOutcome::ClipNotAFile:
        return withError("not a clip file (a folder, a pipe or a device)", result.Error);
    case HeaderOutcome::ClipUnmeasurable:
        if (result.Error == std::errc::device_or_resource_busy)
            return "the clip could not be measured: another program is using it";
        return withError("the clip could not be measured", result.Error);
    case HeaderOutcome::ClipTooLarge:
        return "the clip's " + formatSize(result.ClipSize, separator) + " bytes are more than a header can record";
    case HeaderOutcome::CannotOpenHeader:
        return withError("cannot open or create the header " + nameOf(result.HeaderPath, display), result.Error);
    case HeaderOutcome::CannotWriteHeader:
        return withError("cannot write the header " + nameOf(result.HeaderPath, display), result.Error);
    case HeaderOutcome::CannotRename:
        return withError("cannot rename it to " + nameOf(result.ZavPath, display), result.Error);
    case HeaderOutcome::HeaderIsLink:
        return "the header " + nameOf(result.HeaderPath, display) +
               " is a symbolic link; nothing is written through it";
    case HeaderOutcome::HeaderHasOtherLinks:
        return "the header " + nameOf(result.HeaderPath, display) +
               " has other names (hard links); writing it would change them too";
    case HeaderOutcome::CannotSync:
        return withError("the header " + nameOf(result.HeaderPath, display) +
                             " was written but the disk did not confirm it holds it and the clip's name",
                         result.Error);
    case HeaderOutcome::FolderTooDeep:
        return "its folder's whole path is longer than the system's file calls take, so undo could not reach "
               "the run there: move the clips to a folder less deep";
    case HeaderOutcome::Written:
    case HeaderOutcome::AlreadyRight:
        break;
    }
    return {};
}

// A header that failed after the rename: the clip got its old name back, or could not.
std::string undoneRename(const HeaderResult& result, bool dryRun, Display display)
{
    if (result.RenameUndone && dryRun)
        return "; it would keep its name";
    if (result.RenameUndone)
        return "; the rename to " + nameOf(result.ZavPath, display) + " was undone";
    if (result.UndoError)
        return "; it stays renamed to " + nameOf(result.ZavPath, display) +
               " (undoing the rename failed: " + result.UndoError.message() + ")";
    return {};
}

const char* outcomeName(HeaderOutcome outcome)
{
    switch (outcome) {
    case HeaderOutcome::ZavNameTaken:
        return "zav-name-taken";
    case HeaderOutcome::ClipMissing:
        return "clip-missing";
    case HeaderOutcome::ClipNotAFile:
        return "clip-not-a-file";
    case HeaderOutcome::HeaderIsLink:
        return "header-is-link";
    case HeaderOutcome::HeaderHasOtherLinks:
        return "header-has-other-links";
    case HeaderOutcome::ClipUnmeasurable:
        return "clip-unmeasurable";
    case HeaderOutcome::ClipTooLarge:
        return "clip-too-large";
    case HeaderOutcome::CannotOpenHeader:
        return "cannot-open-header";
    case HeaderOutcome::CannotWriteHeader:
        return "cannot-write-header";
    case HeaderOutcome::CannotRename:
        return "cannot-rename";
    case HeaderOutcome::CannotSync:
        return "cannot-sync";
    case HeaderOutcome::AlreadyRight:
        return "already-right";
    case HeaderOutcome::FolderTooDeep:
        return "folder-too-deep";
    case HeaderOutcome::Written:
        break;
    }
    return "written";
}

} // namespace

// The line is built in one buffer: a run prints one for every clip.
std::string resultLine(const HeaderResult& result, bool dryRun, const Console& console)
{
    const auto appendName = [](std::string& line, const std::string& path) {
        appendEscaped(line, std::string_view(path).substr(PathRules::host().fileNameStart(path)));
    };
    std::string line;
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
    line += dryRun ? "would fail: " : "failed: ";
    constexpr Display display = Display::Terminal;
    line += reasonOf(result, console.Separator, display);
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
    const std::string right =
        counts.AlreadyRight == 0 ? std::string() : ", " + std::to_string(counts.AlreadyRight) + " already right";
    if (dryRun)
        return written + " would be written" + right + ", " + std::to_string(counts.Failed) + " would fail";
    return written + " written" + right + ", " + std::to_string(counts.Failed) + " failed";
}

nlohmann::ordered_json jsonOf(const HeaderResult& result, bool dryRun, const Console& console)
{
    nlohmann::ordered_json object = {
        {"path", result.ClipPath},
        {"outcome", outcomeName(result.Outcome)},
        {"dry_run", dryRun},
        {"renamed", result.Renamed},
        {"zav_path", result.ZavPath},
        {"header_path", result.HeaderPath},
        {"clip_size", result.ClipSize},
    };
    if (endsWithItsHeader(result)) {
        object["recorded_size"] = recordedSizeOf(result.ClipSize);
        if (const PathRules rules = PathRules::host(); titleMayBeCut(rules, result.ClipPath))
            if (const ClipTitle title = clipTitleOf(rules, result.ClipPath); title.Cut) {
                object["title"] = title.Shown;
                object["title_cut"] = true;
            }
    } else
        object["reason"] =
            reasonOf(result, console.Separator, Display::Exact) + undoneRename(result, dryRun, Display::Exact);
    if (result.Error)
        object["error"] = result.Error.message();
    if (result.RenameUndone)
        object["rename_undone"] = true;
    if (result.UndoError)
        object["undo_error"] = result.UndoError.message();
    return object;
}

} // namespace zav::cli
