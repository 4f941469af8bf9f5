// The window's undo: the last run taken back (Ctrl+Z) or one chosen among the kept runs,
// foreseen, asked about, then taken back with its progress, and the rows of its clips
// listed as they were.
#include "app/fmMain.h"

#include <unordered_set>

#include "app/BusyWhile.h"
#include "app/texts/WindowTexts.h"
#include "base/PathRules.h"
#include "runs/TakeBack.h"
#include "runs/UndoRun.h"
#include "platform/FileServices.h"
#include "widgets/Application.h"

namespace zav {

using namespace widgets;

void TForm1::UndoLastRunClick()
{
    if (busy_)
        return;
    takeBackAsking(chooseRunToUndo(platform::hostFileServices()), true);
}

void TForm1::ShowRunsClick()
{
    if (!busy_)
        RunsForm.ShowRuns();
}

void TForm1::TakeBackRun(const std::string& id)
{
    if (busy_)
        return;
    takeBackAsking(chooseRunToUndo(platform::hostFileServices(), id), false);
    RunsForm.Refresh();
}

// Foreseen first, so that the question says how many clips will change; then taken back
// as the user answers, and the rows of its clips listed as they were before the run.
void TForm1::takeBackAsking(const RunToUndo& chosen, bool lastRun)
{
    if (chosen.Verdict != UndoVerdict::TakeBack) {
        // A journal that cannot be read is said with why, under the message.
        ShowMessage(undoRefusal(chosen.Verdict, lastRun),
                    chosen.Verdict == UndoVerdict::Unreadable ? chosen.Problem : std::string());
        return;
    }
    const JournalForUndo& journal = *chosen.Run;
    const JournalSummary& run = journal.Run;
    std::optional<FolderMove> move;
    if (!findMovedFolder(run, move))
        return;
    const BusyWhile busy(busy_);
    const TakenBack foreseen = undoWithProgress(journal, UndoMode::DryRun, {}, move);
    if (foreseen.Stopped)
        return; // the user stopped the look before the question
    const std::size_t changing = foreseen.Counts.TakenBack;
    if (!Confirm(undoQuestion(run, changing)))
        return;
    // Only the rows' clips are kept of what was taken back: a run may be far longer than the list.
    const std::unordered_set<std::string> rows = rowPaths();
    std::unordered_set<std::string> takenBack;
    const TakenBack taken = undoWithProgress(
        journal, UndoMode::Write,
        [&](const ClipUndo& clip) {
            if (clip.skipped())
                return;
            for (const std::string* path : {&clip.ListedPath, &clip.ZavPath})
                if (rows.count(*path) != 0)
                    takenBack.insert(*path);
        },
        move);
    unmarkTakenBack(takenBack);
    std::string message = undoMessage(taken.Counts, taken.Skipped);
    if (taken.Stopped || taken.ReadError)
        message.append("\n")
            .append(std::to_string(run.ClipCount > taken.Seen ? run.ClipCount - taken.Seen : 0))
            .append("개는 하지 않았어요.");
    if (taken.MarkError)
        message += "\n작업을 되돌렸다는 기록을 남기지 못했어요.";
    ShowMessage(message, undoSkipList(taken.Skipped));
}

// Taking back (or, in a dry run, foreseeing) with the progress dialog, which can stop it.
// Where the run's folder is gone (a card mounted at another place, another drive letter),
// the user is asked to show where it is now, by a header in it; false when the user would
// not, and nothing is taken back.
bool TForm1::findMovedFolder(const JournalSummary& run, std::optional<FolderMove>& move)
{
    platform::FileServices& files = platform::hostFileServices();
    if (missingFoldersOf(run, files).size() < run.Folders.size())
        return true;
    if (!Confirm("작업한 폴더가 그 자리에 없어요: " + topFolderOf(run) +
                 "\n카드를 다른 곳에 연결했다면, 지금 그 폴더에 있는 헤더 파일(.zav_hdr)을 하나 골라 주세요."
                 " 고를까요?"))
        return false;
    if (!chooseAHeader())
        return false;
    move = moveOf(run, PathRules::host().directoryPart(OpenDialog1.FileName), files);
    if (!move)
        ShowMessage("고른 파일의 폴더를 찾을 수 없어서 아무것도 되돌리지 않았어요.");
    return move.has_value();
}

TakenBack TForm1::undoWithProgress(const JournalForUndo& journal, UndoMode mode,
                                   const std::function<void(const ClipUndo&)>& done,
                                   const std::optional<FolderMove>& move)
{
    ProgressRun progress(journal.Run.ClipCount, ProgressDelay,
                         mode == UndoMode::DryRun ? "되돌릴 클립을 살펴보고 있어요" : "작업을 되돌리고 있어요");
    UndoEvents events;
    events.GoOn = [&progress](std::size_t done) { return progress.advance(done); };
    events.Waiting = [&progress](const std::string& folder) {
        progress.say("다른 작업이 폴더를 쓰고 있어서 기다리고 있어요: " + folder);
    };
    events.Done = done;
    return takeBack(journal, mode, events, platform::hostFileServices(), move);
}

// The paths of the rows a run has marked.
std::unordered_set<std::string> TForm1::rowPaths() const
{
    std::unordered_set<std::string> paths;
    for (const TMediaEntry& entry : MediaList.entries())
        if (entry.State != TEntryState::Listed)
            paths.insert(entry.Path);
    return paths;
}

// Rows whose clips were taken back are listed as they were before the run.
void TForm1::unmarkTakenBack(const std::unordered_set<std::string>& takenBack)
{
    const std::vector<TMediaEntry>& entries = MediaList.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].State != TEntryState::Listed && takenBack.count(entries[i].Path) != 0)
            MediaList.mark(i, TEntryState::Listed, "");
    ListView1.RowsChanged();
}

} // namespace zav
