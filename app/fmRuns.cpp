/*
 * Shows the kept runs as a table and hands the id of the chosen one to OnTakeBack; the undo itself
 * is the owner's work. Refresh reads the journals into runs_, and rows_ draws from that same
 * vector by reference, so a change to runs_ has to be followed by RowsChanged. ShowRuns refreshes
 * before it shows the window, and the button and the row menu both end in TakeBack.
 */
#include "app/fmRuns.h"

#include "app/texts/WindowTexts.h"
#include "journal/JournalStore.h"
#include "runs/TakeBack.h"
#include "platform/FileServices.h"
#include "platform/Locale.h"
#include "widgets/Application.h"

namespace zav {

using namespace widgets;

namespace {

// Joins two separate facts: how much of the run was undone before, and how far its journal
// reaches. A partly undone run that stopped midway reads "일부 되돌림, 중간에 멈춤"; where neither applies
// the cell stays empty.
std::string stateOf(const JournalSummary& run)
{
    std::string state;
    if (const UndoneBefore undone = undoneBefore(run); undone != UndoneBefore::Nothing)
        state = undone == UndoneBefore::Whole ? "되돌림" : "일부 되돌림";
    const UndoReach reach = reachOf(run);
    const char* record = reach == UndoReach::UpToTheStop     ? "중간에 멈춤"
                         : reach == UndoReach::UpToTheDamage ? "기록 손상"
                                                             : "";
    if (*record != '\0')
        state += (state.empty() ? "" : ", ") + std::string(record);
    return state;
}

} // namespace

TRunsForm::TRunsForm() : TForm("Form2")
{
    SetCaption("지난 작업");
    SetBounds(300, 190, 560, 300);
    SetColor(clBtnFace);
    SetFont("MS Sans Serif", -11);
    ListView1.SetBounds(8, 8, 529, 209);
    ListView1.SetReadOnly(true);
    ListView1.SetEllipsisInMiddle(true);
    ListView1.AddColumn({"시작", 105, taLeftJustify});
    ListView1.AddColumn({"폴더", 210, taLeftJustify});
    ListView1.AddColumn({"클립", 50, taRightJustify});
    ListView1.AddColumn({"만든 곳", 60, taLeftJustify});
    ListView1.AddColumn({"상태", 100, taLeftJustify});
    ListView1.SetSource(rows_);
    ListView1.AddMenuItem("이 작업 되돌리기", TShortCut::None, [this] { Button1Click(); });
    Button1.SetBounds(8, 224, 177, 33);
    Button1.SetCaption("선택한 작업 되돌리기");
    Button1.OnClick = [this] { Button1Click(); };
    SetTabOrder({&ListView1, &Button1});
}

bool TRunsForm::ShowRuns()
{
    Refresh();
    if (runs_.empty()) {
        ShowMessage("되돌릴 작업이 없어요.");
        return false;
    }
    Show();
    return true;
}

// Newest first, as undo takes them.
void TRunsForm::Refresh()
{
    platform::FileServices& files = platform::hostFileServices();
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(files, error);
    runs_.clear();
    // Walked backwards to put the newest first. A journal that cannot be read still gets its row,
    // with an empty Summary, so whoever uses Summary has to test it first.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        runs_.push_back({*id, readJournalSummary(files, *id).Summary});
    ListView1.RowsChanged();
    if (error)
        ShowMessage("작업 기록을 읽을 수 없어요. (" + platform::systemErrorText(error) + ")");
}

// Serves the button and the row menu alike. Of several selected rows, only the first is taken
// back.
void TRunsForm::Button1Click()
{
    const std::vector<int> rows = ListView1.SelectedRows();
    if (rows.empty()) {
        ShowMessage("되돌릴 작업을 목록에서 고르세요.");
        return;
    }
    TakeBack(rows.front());
}

void TRunsForm::TakeBack(int row)
{
    // An unset OnTakeBack ends here too, since calling an empty std::function throws.
    if (row < 0 || static_cast<std::size_t>(row) >= runs_.size() || !OnTakeBack)
        return;
    // The handler gets a reference into runs_, which Refresh clears, so it must be done with the
    // id before it refreshes, as TForm1::TakeBackRun is.
    OnTakeBack(runs_[static_cast<std::size_t>(row)].Id);
}

int TRunsForm::RunRows::RowCount() const
{
    return static_cast<int>(runs_.size());
}

TListItem TRunsForm::RunRows::Row(int index) const
{
    const KeptRun& run = runs_[static_cast<std::size_t>(index)];
    // With no summary to show, the id stands in the folder column to tell such rows apart.
    if (!run.Summary)
        return {"", {run.Id, "", "", "기록을 읽을 수 없음"}};
    const JournalSummary& summary = *run.Summary;
    const std::vector<std::string> folders = foldersOf(summary);
    const std::string where = folders.size() == 1 ? folders.front() : "폴더 " + std::to_string(folders.size()) + "곳";
    return {localTimeOf(summary.Started),
            {where, std::to_string(summary.ClipCount) + "개", summary.Source == "window" ? "창" : "명령줄",
             stateOf(summary)}};
}

bool TRunsForm::RunRows::RowWarns(int index) const
{
    return !runs_[static_cast<std::size_t>(index)].Summary;
}

// Every folder, whole, and what made the run.
std::string TRunsForm::RunRows::RowHint(int index) const
{
    const KeptRun& run = runs_[static_cast<std::size_t>(index)];
    if (!run.Summary)
        return run.Id;
    std::string hint = run.Summary->Source == "window" ? std::string("창에서 만든 작업")
                                                       : "명령줄(" + run.Summary->Source + ")에서 만든 작업";
    for (const std::string& folder : foldersOf(*run.Summary))
        hint += "\n" + folder;
    return hint;
}

} // namespace zav
