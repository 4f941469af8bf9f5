/*
 * Maps the enum values that make, undo and verify report to fixed words, one switch for each enum
 * with many values, and fills in the file names, sizes and system messages the result carries. The
 * switches have no default, so a compiler that warns about unhandled enumerators can point at a
 * new one; the return after each serves the cases that break and values without a case. File names
 * pass through fileNameOf, which decides on escaping, and sizes through formatSize with the
 * caller's separator. Nothing here keeps state, so the functions can be called in any order.
 */
#include "cli/Words.h"

#include "cli/TextOutput.h"
#include "header/HeaderRecord.h"
#include "base/PathRules.h"
#include "base/SizeText.h"
#include "platform/CodePage.h"

namespace zav::cli {
namespace {

// An error code of zero tests false, so the text then stands alone instead of ending in a message
// about success.
std::string withError(std::string text, const std::error_code& error)
{
    return error ? text + ": " + error.message() : text;
}

// The bytes are converted first and escaped second, so escapeControls works on text and not on
// code page bytes. The quotes make an empty title or trailing spaces visible.
std::string quotedTitle(const std::string& titleBytes)
{
    std::string quoted = "\"";
    quoted += escapeControls(platform::hostTextFromNarrow(titleBytes));
    return quoted + '"';
}

// The clip size a recorded size stands for, wrapping as the header's arithmetic does.
std::uint32_t recordedClipSize(std::uint32_t recordedSize)
{
    // With a 96-byte record, a recorded size of 100 stands for a clip of 4 bytes, while 10 wraps
    // round to 4294967210 and does not go negative.
    return recordedSize - static_cast<std::uint32_t>(THeaderRecord::Size);
}

// Why undo left a step, where the system did not refuse it.
const char* reasonOf(UndoSkip why)
{
    switch (why) {
    case UndoSkip::ClipChanged:
        return "the clip changed since the run";
    case UndoSkip::ClipGone:
        return "the clip is under neither name";
    case UndoSkip::OldNameTaken:
        return "another file has its old name";
    case UndoSkip::HeaderChanged:
        return "it was written again since the run";
    case UndoSkip::HeaderReplaced:
        return "another file stands at its name";
    case UndoSkip::HeaderGone:
        return "it is gone";
    case UndoSkip::HeaderIsLink:
        return "it is now a symbolic link";
    case UndoSkip::HeaderHasOtherLinks:
        return "it has other names (hard links)";
    case UndoSkip::HeaderWasShorter:
        return "the old one was shorter than a header and cannot be put back in place";
    case UndoSkip::ClipStaysRenamed:
        return "the clip keeps its name";
    case UndoSkip::FolderReplaced:
        return "another folder stands where the run's folder was";
    // Neither value has words here: the overload for a whole step answers SystemError from its
    // error code before it asks this table, and None means there is no reason to give.
    case UndoSkip::SystemError:
    case UndoSkip::None:
        break;
    }
    return "";
}

} // namespace

std::string fileNameOf(const std::string& path, Display display)
{
    const std::string name = PathRules::host().fileName(path);
    // JSON output escapes control characters by itself, so escaping here as well would change the
    // name a script reads back.
    return display == Display::Terminal ? escapeControls(name) : name;
}

OutcomeWords wordsOf(const HeaderResult& result, std::string_view separator, Display display)
{
    // Binds the caller's display once, so that every file name in a reason below is escaped, or
    // left exact, in the same way.
    const auto name = [&](const std::string& path) { return fileNameOf(path, display); };
    switch (result.Outcome) {
    case HeaderOutcome::Written:
        return {"written", {}};
    case HeaderOutcome::AlreadyRight:
        return {"already-right", {}};
    case HeaderOutcome::ZavNameTaken:
        return {"zav-name-taken", "another file is already called " + name(result.ZavPath)};
    case HeaderOutcome::ClipMissing:
        return {"clip-missing", "no such clip"};
    case HeaderOutcome::ClipNotAFile:
        return {"clip-not-a-file", withError("not a clip file (a folder, a pipe or a device)", result.Error)};
    case HeaderOutcome::ClipUnmeasurable:
        // Comparing with std::errc matches whichever system code the error's category maps to
        // "busy". The plain explanation then replaces the system's message.
        if (result.Error == std::errc::device_or_resource_busy)
            return {"clip-unmeasurable", "the clip could not be measured: another program is using it"};
        return {"clip-unmeasurable", withError("the clip could not be measured", result.Error)};
    case HeaderOutcome::ClipTooLarge:
        return {"clip-too-large",
                "the clip's " + formatSize(result.ClipSize, separator) + " bytes are more than a header can record"};
    case HeaderOutcome::CannotOpenHeader:
        return {"cannot-open-header",
                withError("cannot open or create the header " + name(result.HeaderPath), result.Error)};
    case HeaderOutcome::CannotWriteHeader:
        return {"cannot-write-header", withError("cannot write the header " + name(result.HeaderPath), result.Error)};
    case HeaderOutcome::CannotRename:
        return {"cannot-rename", withError("cannot rename it to " + name(result.ZavPath), result.Error)};
    case HeaderOutcome::HeaderIsLink:
        // Opening a symbolic link for writing reaches the file it points at, so the reason says
        // that this file was left alone.
        return {"header-is-link",
                "the header " + name(result.HeaderPath) + " is a symbolic link; nothing is written through it"};
    case HeaderOutcome::HeaderHasOtherLinks:
        return {"header-has-other-links", "the header " + name(result.HeaderPath) +
                                              " has other names (hard links); writing it would change them too"};
    case HeaderOutcome::CannotSync:
        // The bytes were written, yet a reason is given: until the disk confirms them, a power cut
        // can still lose the header or the clip's new name.
        return {"cannot-sync",
                withError("the header " + name(result.HeaderPath) +
                              " was written but the disk did not confirm it holds it and the clip's name",
                          result.Error)};
    case HeaderOutcome::FolderTooDeep:
        return {"folder-too-deep",
                "its folder's whole path is longer than the system's file calls take, so undo could not reach "
                "the run there: move the clips to a folder less deep"};
    }
    // Reached only by a value without a case above. A new outcome needs its own case, or it is
    // reported as a header written.
    return {"written", {}};
}

// step.Error is read for SystemError alone; for any other value the fixed table gives the reason,
// and the error is ignored.
std::string reasonOf(const UndoStepResult& step)
{
    return step.Why == UndoSkip::SystemError ? step.Error.message() : reasonOf(step.Why);
}

// The names are string literals, so the pointers stay valid for the whole run and nobody frees
// them.
const char* stepNameOf(UndoStep step)
{
    switch (step) {
    case UndoStep::NotNeeded:
        return "nothing-to-do";
    case UndoStep::Taken:
        return "taken-back";
    case UndoStep::Skipped:
        return "skipped";
    }
    return "";
}

std::string refusalOf(const RunToUndo& chosen, const std::string& named, const std::string& undoneAt)
{
    switch (chosen.Verdict) {
    // The run can be taken back, so the result is the empty string: no refusal.
    case UndoVerdict::TakeBack:
        break;
    case UndoVerdict::AlreadyUndone:
        // chosen.Run is dereferenced without a test, so this verdict must come with its run set.
        // It is also the only one that uses undoneAt.
        return "run " + chosen.Run->Run.Id + " was already undone (" + undoneAt + "); nothing to do";
    case UndoVerdict::Unknown:
        return "no kept run is called " + escapeControls(named) + " (zavhdr undo --list shows them)";
    case UndoVerdict::NoneKept:
        return "no run to undo: no run of make is kept";
    case UndoVerdict::Going:
    case UndoVerdict::Unreadable:
        // Both verdicts share this line because chosen.Problem already tells what is wrong with
        // the run.
        return escapeControls(chosen.Problem) + "; nothing was taken back";
    }
    return {};
}

const char* reachNoteOf(UndoReach reach)
{
    // Any other reach gets the second wording, so a new value that takes back only part of a run
    // needs a test of its own.
    return reach == UndoReach::UpToTheDamage ? "only the clips recorded before the damage are taken back"
                                             : "what it did is taken back";
}

// `check` must be the verification that reported `problem`, since the text is filled from its
// fields. The text is made for the terminal, its names escaped; jsonOf takes only Name.
ProblemWords wordsOf(ClipProblem problem, const ClipVerification& check, std::string_view separator)
{
    const auto size = [&](std::int64_t value) { return formatSize(value, separator); };
    const auto header = [&] { return fileNameOf(check.HeaderPath, Display::Terminal); };
    switch (problem) {
    case ClipProblem::ClipMissing:
        return {"clip-missing", "the clip is missing"};
    case ClipProblem::ClipUnmeasurable:
        return {"clip-unmeasurable", "the clip could not be measured (is another program using it?)"};
    case ClipProblem::ClipTooLarge:
        return {"clip-too-large", "the clip's " + size(check.ClipSize) + " bytes are more than a header can record"};
    case ClipProblem::HeaderMissing:
        return {"header-missing", "no header (" + header() + " is missing)"};
    case ClipProblem::HeaderUnreadable:
        return {"header-unreadable", "cannot read the header " + header() + ": " + check.Error.message()};
    case ClipProblem::HeaderTooShort:
        // The 96 is part of the text and must change together with THeaderRecord::Size.
        return {"header-too-short",
                "the header " + header() + " is too short: " + size(check.HeaderLength) + " bytes, not 96"};
    case ClipProblem::WrongSize:
        // The record's own length is taken off first, so the two sizes compare directly: a
        // recorded 100 against a clip of 5 reads "the header records 4 bytes, the clip has 5".
        return {"wrong-size", "the header records " + size(recordedClipSize(check.RecordedSize)) +
                                  " bytes, the clip has " + size(check.ClipSize)};
    case ClipProblem::WrongTitle:
        return {"wrong-title",
                "the header's title is " + quotedTitle(check.Title) + ", not " + quotedTitle(check.ExpectedTitle)};
    case ClipProblem::WrongFixedBytes:
        return {"wrong-fixed-bytes",
                "the header's fixed bytes are wrong (from offset " + std::to_string(check.FixedBytesMismatchAt) + ")"};
    }
    return {"", {}};
}

} // namespace zav::cli
