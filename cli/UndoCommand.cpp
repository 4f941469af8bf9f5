/*
 * Takes back what a run of make did, as its journal records it, or lists the kept runs. A
 * take-back goes through checks that can end it early with an exit status: first whether the
 * chosen run has something to undo, then whether its folders can be reached. Only then does the
 * undo start, and it calls back into a report object that prints each clip as it is settled.
 * Results go to the console's output as lines or one JSON array, while refusals and notes go to
 * its error stream, so they never mix with the JSON.
 */
#include "cli/UndoCommand.h"

#include <ctime>
#include <optional>

#include "cli/JsonOutput.h"
#include "cli/Progress.h"
#include "cli/StopRequests.h"
#include "cli/TextOutput.h"
#include "cli/Words.h"
#include "runs/RunJournal.h"
#include "runs/TakeBack.h"
#include "runs/UndoRun.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

using platform::FileServices;

// Times are given in UTC, the clock a run's id is named in, so that the two agree.
std::string utcTimeOf(std::int64_t seconds, const char* format)
{
    const auto when = static_cast<std::time_t>(seconds);
    char text[32];
    // The longest format used here gives 23 characters for a four-digit year ("2024-05-06 07:08:09
    // UTC"), which fits in 32 with its terminator. For a result that does not fit, strftime
    // returns 0 and the text comes out empty. A longer format needs a larger buffer.
    const std::size_t length = std::strftime(text, sizeof text, format, std::gmtime(&when));
    return std::string(text, length);
}

std::string timeOf(std::int64_t seconds)
{
    return utcTimeOf(seconds, "%Y-%m-%d %H:%M:%S UTC");
}

// ISO 8601, its zone said.
std::string jsonTimeOf(std::int64_t seconds)
{
    return utcTimeOf(seconds, "%Y-%m-%dT%H:%M:%SZ");
}

// What became of a kept run, after its line in the list; empty for one still to undo.
std::string stateOf(const JournalSummary& run)
{
    // The first part says how far the journal reaches, and a run still going is asked about first,
    // so it is never called stopped or damaged. The undone part is added on its own: a run can
    // show both, as in "  (stopped before its end)  (partly undone 2024-05-06 07:08:09 UTC)".
    std::string state;
    if (run.Going)
        state += "  (still going)";
    else if (reachOf(run) == UndoReach::UpToTheStop)
        state += "  (stopped before its end)";
    else if (reachOf(run) == UndoReach::UpToTheDamage)
        state += "  (journal damaged)";
    // Undone is dereferenced on the strength of this test: any answer but Nothing has to mean that
    // the time is set.
    if (const UndoneBefore undone = undoneBefore(run); undone != UndoneBefore::Nothing)
        state += (undone == UndoneBefore::Whole ? "  (undone " : "  (partly undone ") + timeOf(*run.Undone) + ")";
    return state;
}

// Empty when the header needed no step, which is how resultLine knows to leave it out. Undoing a
// header means removing it if the run created it, and restoring the earlier one otherwise, so
// HeaderWasNew picks the wording for both the taken and the skipped case.
std::string headerStepText(const ClipUndo& clip, bool dryRun)
{
    const std::string header = "header " + fileNameOf(clip.HeaderPath, Display::Terminal);
    switch (clip.Header.Step) {
    case UndoStep::NotNeeded:
        return {};
    case UndoStep::Taken:
        if (clip.HeaderWasNew)
            return header + (dryRun ? " would be removed" : " removed");
        return header + (dryRun ? " would be put back as it was" : " put back as it was");
    case UndoStep::Skipped:
        return header + (clip.HeaderWasNew ? " not removed: " : " not put back: ") + reasonOf(clip.Header);
    }
    return {};
}

std::string renameStepText(const ClipUndo& clip, bool dryRun)
{
    const std::string listed = fileNameOf(clip.ListedPath, Display::Terminal);
    switch (clip.Rename.Step) {
    case UndoStep::NotNeeded:
        return {};
    case UndoStep::Taken:
        return (dryRun ? "would be renamed back to " : "renamed back to ") + listed;
    case UndoStep::Skipped:
        return "not renamed back to " + listed + ": " + reasonOf(clip.Rename);
    }
    return {};
}

// Joins the two steps, the rename first, with a comma only when both have text. A clip renamed
// back whose new header was removed reads "PATH: renamed back to a.mp4, header a.zav_hdr removed";
// with neither step needed and no sync error it reads "PATH: nothing to take back".
std::string resultLine(const ClipUndo& clip, bool dryRun)
{
    std::string steps = renameStepText(clip, dryRun);
    const std::string header = headerStepText(clip, dryRun);
    if (!steps.empty() && !header.empty())
        steps += ", ";
    steps += header;
    if (clip.SyncError)
        steps += ", but the disk did not confirm it holds this (" + clip.SyncError.message() + ")";
    // A clip the run never renamed is named where it stayed.
    const std::string& where = clip.Rename.Step == UndoStep::NotNeeded ? clip.ListedPath : clip.ZavPath;
    return escapeControls(where) + ": " + (steps.empty() ? "nothing to take back" : steps) + "\n";
}

nlohmann::ordered_json stepJson(const UndoStepResult& step)
{
    // The doubled braces make an object with one key, not an array: nlohmann reads a list of pairs
    // that each begin with a string as an object. The "reason" key is there only for a skipped
    // step.
    nlohmann::ordered_json json = {{"step", stepNameOf(step.Step)}};
    if (step.Step == UndoStep::Skipped)
        json["reason"] = reasonOf(step);
    return json;
}

nlohmann::ordered_json clipJson(const ClipUndo& clip)
{
    // Skipped is asked first, so a clip for which both questions hold is reported as skipped.
    const char* status = clip.skipped() ? "skipped" : clip.takenBack() ? "taken-back" : "nothing-to-do";
    nlohmann::ordered_json json = {{"path", clip.ZavPath},      {"old_path", clip.ListedPath},
                                   {"header", clip.HeaderPath}, {"header_was_new", clip.HeaderWasNew},
                                   {"status", status},          {"header_step", stepJson(clip.Header)}};
    // A clip whose two paths are equal has no "rename_step" key at all, so readers of the JSON
    // must treat it as optional, like "sync_error".
    if (clip.ListedPath != clip.ZavPath)
        json["rename_step"] = stepJson(clip.Rename);
    if (clip.SyncError)
        json["sync_error"] = clip.SyncError.message();
    return withExactBytes(json);
}

std::string summaryOf(const UndoCounts& counts, bool dryRun)
{
    // With 3 taken back, 1 skipped and 2 with nothing to do: "3 clips taken back, 1 skipped, 2
    // with nothing to take back". The skipped count is shown even when it is 0, the last one only
    // when it is not.
    std::string line = counted(counts.TakenBack, "clip", "clips") +
                       (dryRun ? " would be taken back, " : " taken back, ") + std::to_string(counts.Skipped) +
                       " skipped";
    if (counts.NothingToDo != 0)
        line += ", " + std::to_string(counts.NothingToDo) + " with nothing to take back";
    return line + "\n";
}

// One kept run, as `undo --list` shows it: a JSON object, or a line.
void listRun(const JournalSummary& run, const Console& console, std::optional<JsonArrayWriter>& json)
{
    const std::vector<std::string> folders = foldersOf(run);
    if (json) {
        nlohmann::ordered_json item = {
            {"run", run.Id},
            {"started", jsonTimeOf(run.Started)},
            {"source", run.Source},
            {"folders", folders},
            {"clips", run.ClipCount},
            {"going", run.Going},
            {"undone", run.Undone ? nlohmann::ordered_json(jsonTimeOf(*run.Undone)) : nlohmann::ordered_json(nullptr)},
            {"undone_completely", undoneBefore(run) == UndoneBefore::Whole}};
        json->add(withExactBytes(item));
        return;
    }
    std::string line = run.Id + "  " + timeOf(run.Started) + "  " + counted(run.ClipCount, "clip", "clips") + "  ";
    for (std::size_t i = 0; i < folders.size(); ++i)
        line += (i ? ", " : "") + escapeControls(folders[i]);
    console.Out << line << stateOf(run) << '\n';
}

int listRuns(const UndoOptions& options, const Console& console, FileServices& files)
{
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(files, error);
    if (error) {
        reportError(console, journalFolder(files), "cannot list the kept runs: " + error.message());
        return SomethingFailed;
    }
    // Made only after the listing has succeeded, so a failed one leaves the output stream
    // untouched. From here on, whether it holds a writer is what tells listRun which form to
    // print.
    std::optional<JsonArrayWriter> json;
    if (options.Json)
        json.emplace(console.Out);
    else if (ids.empty())
        console.Out << "no runs are kept\n";
    int status = AllSucceeded;
    // Newest first, as undo takes them.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        // A journal that cannot be read costs only its own entry: the loop goes on to the older
        // runs, and the failure is kept in the exit status.
        const JournalSummaryReading reading = readJournalSummary(files, *id);
        if (reading.Summary) {
            listRun(*reading.Summary, console, json);
        } else {
            reportError(console, *id, reading.Problem);
            status = SomethingFailed;
        }
    }
    return status;
}

// The exit status when the chosen run has nothing to take back, its reason said; none
// when it has. What is amiss with a run that is taken back all the same is said too.
std::optional<int> nothingToTakeBack(const RunToUndo& chosen, const UndoOptions& options, const Console& console)
{
    const auto refused = [&](const std::string& undoneAt) {
        console.Err << "zavhdr: " << refusalOf(chosen, options.Run, undoneAt) << '\n';
    };
    // The verdicts that return here are settled without looking at chosen.Run. The two that break
    // out go on to dereference it, so a verdict added to that group must come with a run.
    switch (chosen.Verdict) {
    case UndoVerdict::Unknown:
        refused({});
        return UsageError;
    case UndoVerdict::NoneKept:
    case UndoVerdict::Going:
    case UndoVerdict::Unreadable:
        refused({});
        return SomethingFailed;
    case UndoVerdict::AlreadyUndone:
    case UndoVerdict::TakeBack:
        break;
    }
    const JournalSummary& run = chosen.Run->Run;
    // A journal that does not hold the run to its end (stopped, or damaged part way): what it holds is taken back.
    if (!chosen.Problem.empty())
        console.Err << "zavhdr: " << escapeControls(chosen.Problem) << "; " << reachNoteOf(reachOf(run)) << '\n';
    // Undoing a run twice is not a failure: the reason is said and the status is success. With
    // JSON an array without elements is still written, so a reader finds a valid document.
    if (chosen.Verdict == UndoVerdict::AlreadyUndone) {
        refused(timeOf(*run.Undone));
        if (options.Json)
            JsonArrayWriter(console.Out).finish();
        return AllSucceeded;
    }
    return std::nullopt;
}

// The run taken where its folder is now (--in), or, where its folders are gone, how to
// say where they are: the exit status when nothing can be taken back.
std::optional<int> placeOfTheRun(const JournalSummary& run, std::optional<FolderMove>& move, const UndoOptions& options,
                                 const Console& console, FileServices& files)
{
    if (!options.In.empty()) {
        // The assignment inside the condition is meant: it fills the caller's `move` and tests
        // whether a folder was found. With --in given, the missing-folder check below is not
        // reached; without it, `move` stays empty.
        if ((move = moveOf(run, options.In, files)))
            return std::nullopt;
        console.Err << "zavhdr: " << escapeControls(options.In) << ": not a folder; nothing was taken back\n";
        return SomethingFailed;
    }
    const std::vector<std::string> missing = missingFoldersOf(run, files);
    if (missing.empty())
        return std::nullopt;
    const std::string hint = "if the card is mounted at another place now, say where its folder " +
                             escapeControls(topFolderOf(run)) + " is with: zavhdr undo " + run.Id + " --in FOLDER";
    for (const std::string& folder : missing)
        console.Err << "zavhdr: " << escapeControls(folder) << ": the run's folder is not there\n";
    // Some folders gone is not a reason to stop: with 1 of 3 missing the undo goes on for the
    // other two, with 3 of 3 it ends here as failed. The hint on --in is given either way.
    if (missing.size() < run.Folders.size()) {
        console.Err << "zavhdr: the clips of the other folders are taken back; " << hint << '\n';
        return std::nullopt;
    }
    console.Err << "zavhdr: nothing was taken back; " << hint << '\n';
    if (options.Json)
        JsonArrayWriter(console.Out).finish();
    return SomethingFailed;
}

// Each clip's result as undo settles it, a line or a JSON object, with progress on a
// terminal between them; then the counts.
class UndoReport {
  public:
    // The report keeps references to the options and the console, so both must outlive it.
    UndoReport(const JournalSummary& run, const UndoOptions& options, const Console& console)
        : options_(options), console_(console), progress_(console), waiting_(console, progress_)
    {
        progress_.begin(stepName(), run.ClipCount);
        if (options.Json)
            json_.emplace(console.Out);
    }

    // The callbacks hold this report and `stop` by reference, so both must stay alive, and the
    // report in place, for as long as the events are used. GoOn both moves the progress on and
    // answers false once a stop is requested.
    UndoEvents events(const StopRequests& stop)
    {
        UndoEvents events;
        events.GoOn = [this, &stop](std::size_t done) {
            progress_.at(stepName(), done);
            return !stop.requested();
        };
        events.Waiting = [this](const std::string& folder) { waiting_.say(folder); };
        events.Done = [this](const ClipUndo& clip) { report(clip); };
        return events;
    }

    // The exit status.
    int finish(const JournalSummary& run, const TakenBack& taken, FileServices& files)
    {
        // Progress is ended before the closing output, so that the summary is not written into the
        // middle of it.
        progress_.finish();
        if (json_)
            json_->finish();
        else
            console_.Out << summaryOf(taken.Counts, options_.DryRun);
        if (taken.ReadError)
            reportError(console_, journalFolder(files),
                        "cannot read the journal of run " + run.Id + " again: " + taken.ReadError.message() +
                            "; the clips before were not taken back");
        if (taken.MarkError)
            reportError(console_, journalFolder(files),
                        "cannot write down that run " + run.Id + " was undone: " + taken.MarkError.message());
        // Failing to record the undo is enough for a failed status, even when no clip was left:
        // the journal would not show that the run was undone.
        return taken.leftClips() || taken.MarkError ? SomethingFailed : AllSucceeded;
    }

  private:
    const char* stepName() const { return options_.DryRun ? "checking clips" : "taking back clips"; }

    void report(const ClipUndo& clip)
    {
        // Kept in a named variable so that it lasts until the function returns and spans the write
        // below; as a temporary it would be gone before the result is printed.
        const auto hold = progress_.forResults();
        if (json_)
            json_->add(clipJson(clip));
        else
            console_.Out << resultLine(clip, options_.DryRun);
    }

    const UndoOptions& options_;
    const Console& console_;
    // Must stay declared before waiting_, which is constructed with it: members are initialised in
    // the order of their declaration.
    Progress progress_;
    WaitingNotice waiting_;
    std::optional<JsonArrayWriter> json_;
};

} // namespace

int runUndo(const UndoOptions& options, const Console& console)
{
    FileServices& files = platform::hostFileServices();
    // Listing returns before a run is chosen, so a run name, --in or a dry run has no effect on
    // it.
    if (options.List)
        return listRuns(options, console, files);
    RunToUndo chosen = chooseRunToUndo(files, options.Run);
    if (const std::optional<int> status = nothingToTakeBack(chosen, options, console))
        return *status;
    // Reached only with the verdict TakeBack, since nothingToTakeBack gave a status for the
    // others.
    const JournalForUndo& journal = *chosen.Run;
    std::optional<FolderMove> move;
    if (const std::optional<int> status = placeOfTheRun(journal.Run, move, options, console, files))
        return *status;

    // Declared before the report and the events, which refer to it while clips are taken back.
    const StopRequests stop;
    UndoReport report(journal.Run, options, console);
    const TakenBack taken =
        takeBack(journal, options.DryRun ? UndoMode::DryRun : UndoMode::Write, report.events(stop), files, move);
    // The report is finished even after a stop, so the counts or the end of the JSON array are
    // still written. Only then does the stop's own status, when it is not 0, take the place of the
    // report's.
    const int status = report.finish(journal.Run, taken, files);
    if (const int stopped = stop.exitStatus())
        return stopped;
    return status;
}

} // namespace zav::cli
