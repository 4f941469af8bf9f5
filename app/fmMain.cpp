#include "app/fmMain.h"

#include "app/BusyWhile.h"
#include "app/texts/WindowTexts.h"
#include "header/ClipTitle.h"
#include "header/InspectHeader.h"
#include "runs/MakeHeaders.h"
#include "runs/RunJournal.h"
#include "base/PathRules.h"
#include "medialist/ClipCollection.h"
#include "platform/FileServices.h"
#include "platform/Locale.h"
#include "settings/RegistrySettings.h"
#include "widgets/Application.h"

namespace zav {

using namespace widgets;

TForm1::TForm1(std::string thousandsSeparator) : TForm("Form1"), thousandsSeparator_(std::move(thousandsSeparator))
{
    setUpWindow();
    setUpButtons();
    setUpLabels();
    setUpListView();
    SetTabOrder({&Button1, &Button2, &ListView1, &Button3});
    dispatchEvent([this] { FormCreate(); });
}

TForm1::TForm1() : TForm1(platform::thousandsSeparator()) {}

void TForm1::setUpWindow()
{
    SetCaption("ZAV Header File Information. V0.1");
    SetBounds(288, 175, 314, 381);
    SetColor(clBtnFace);
    SetFont("MS Sans Serif", -11);
}

void TForm1::setUpButtons()
{
    Button1.SetBounds(8, 8, 289, 33);
    Button1.SetCaption("ZAV_HDR 파일 정보확인하기");
    Button1.OnClick = [this] { Button1Click(); };
    Button3.SetBounds(8, 312, 105, 33);
    Button3.SetCaption("리스트에 추가");
    Button3.OnClick = [this] { Button3Click(); };
    Button2.SetBounds(120, 312, 177, 33);
    Button2.SetCaption("리스트로 ZAV_HDR 만들기");
    Button2.OnClick = [this] { Button2Click(); };
}

void TForm1::setUpLabels()
{
    Label1.SetBounds(8, 48, 0, 13);
    Label2.SetBounds(8, 64, 0, 13);
    Label3.SetBounds(8, 80, 0, 13);
}

void TForm1::setUpListView()
{
    ListView1.SetBounds(8, 104, 289, 201);
    ListView1.SetReadOnly(true);
    ListView1.SetEllipsisInMiddle(true);
    ListView1.AddColumn({"파일명", 190, taLeftJustify});
    ListView1.AddColumn({"사이즈", 80, taRightJustify});
    ListView1.SetSource(rows_);
    MediaList.onEntryAppended([this](const TMediaEntry&) { ListView1.RowsAppended(); });
    ListView1.AddMenuItem("목록에서 빼기", TShortCut::Delete, [this] { RemoveFromListClick(); });
    ListView1.OnDeleteKey = [this] { RemoveFromListClick(); };
    // Undo reaches the whole window: it is about the last run, not about the rows.
    ListView1.AddMenuItem("마지막 작업 되돌리기", TShortCut::CtrlZ, [this] { UndoLastRunClick(); });
    AddShortCut(TShortCut::CtrlZ, [this] { UndoLastRunClick(); });
    ListView1.AddMenuItem("지난 작업 보기...", TShortCut::None, [this] { ShowRunsClick(); });
    RunsForm.OnTakeBack = [this](const std::string& id) { TakeBackRun(id); };
    ListView1.OnFilesDropped = [this](const std::vector<std::string>& paths) { ListView1FilesDropped(paths); };
}

int TForm1::MediaRows::RowCount() const
{
    return static_cast<int>(list_.entries().size());
}

TListItem TForm1::MediaRows::Row(int index) const
{
    return {entry(index).Path, {entry(index).SizeText}};
}

bool TForm1::MediaRows::RowWarns(int index) const
{
    return entry(index).State == TEntryState::Failed;
}

namespace {

// A title longer than a header keeps is cut: said, with what a player will show.
std::string cutTitleLine(const std::string& clipPath, bool written)
{
    const PathRules rules = PathRules::host();
    if (!titleMayBeCut(rules, clipPath))
        return {};
    const ClipTitle title = clipTitleOf(rules, clipPath);
    if (!title.Cut)
        return {};
    return (written ? "\n타이틀이 길어서 잘렸어요: " : "\n타이틀이 길어서 잘려요: ") + title.Shown;
}

} // namespace

// The full path, which the column may show shortened; under it why a failed row failed,
// or why a row's size could not be read; a written row's new path in its place; and a
// title that is cut, as a player shows it.
std::string TForm1::MediaRows::RowHint(int index) const
{
    const TMediaEntry& row = entry(index);
    switch (row.State) {
    case TEntryState::Written:
        return row.Remark + cutTitleLine(row.Path, true);
    case TEntryState::Failed:
        return row.Path + "\n" + row.Remark;
    case TEntryState::Listed:
        break;
    }
    if (row.SizeError)
        return row.Path + "\n" + sizeUnreadableReason(row.SizeError);
    return row.Path + cutTitleLine(row.Path, false);
}

void TForm1::FormCreate()
{
    Label1.SetCaption("");
    Label2.SetCaption("");
    Label3.SetCaption("");
    OpenDialog1.InitialDir = ReadRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName);
}

// The dialog set up for one header. No name is proposed: the file last chosen may be a
// clip, or renamed since by a run, and Enter would then show nothing. It opens in the
// remembered folder. True when the user chose one.
bool TForm1::chooseAHeader()
{
    OpenDialog1.Filter = "ZAV_HDR Files (*.zav_hdr)|*.zav_hdr";
    OpenDialog1.Options = {ofHideReadOnly, ofEnableSizing};
    OpenDialog1.FileName.clear();
    return OpenDialog1.Execute();
}

void TForm1::Button1Click()
{
    if (chooseAHeader()) {
        if (const auto lines = InspectHeader(OpenDialog1.FileName, thousandsSeparator_)) {
            Label1.SetCaption((*lines)[0]);
            Label2.SetCaption((*lines)[1]);
            Label3.SetCaption((*lines)[2]);
        }
        rememberFolderOf(OpenDialog1.FileName);
        return;
    }
    // Stored even when no file was chosen: the folder of the last file chosen in this
    // run. Before any, there is none, and the folder remembered from an earlier run stays.
    if (!chosenFolder_.empty())
        WriteRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName, chosenFolder_);
}

void TForm1::Button2Click()
{
    const BusyWhile busy(busy_);
    const std::vector<TMediaEntry>& entries = MediaList.entries();
    MadeHeaders made;
    {
        // Counted in clips made, as the message at the end counts them.
        ProgressRun progress(entries.size(), ProgressDelay, "헤더를 만들고 있어요");
        MakeRunEvents events;
        events.GoOn = [&progress](const MakeProgress& made) { return progress.advance(made.Made); };
        events.Waiting = [&progress](const std::string& folder) {
            progress.say("다른 작업이 폴더를 쓰고 있어서 기다리고 있어요: " + folder);
        };
        // Nothing is said to be written before it is on the card: results come settled.
        made = MakeHeaders(entries, MakeRunKind::Journaled, "window", std::move(events));
    }
    const std::vector<HeaderResult>& results = made.Results;
    const std::error_code& journalError = made.JournalError;
    markRows(results);
    ListView1.RowsChanged();
    if (RunsForm.Visible())
        RunsForm.Refresh();
    if (journalError && results.empty()) {
        ShowMessage("작업 기록을 남길 수 없어서 아무것도 바꾸지 않았어요. (" + platform::systemErrorText(journalError) +
                    ")");
        return;
    }
    std::string message = completionMessage(results, entries.size() - results.size());
    if (made.MediumFull)
        message += "\n카드(디스크)가 가득 차서 거기서 멈췄어요. 만든 것은 그대로 있고, 되돌릴 수 있어요.";
    if (journalError)
        message +=
            "\n작업 기록을 남길 수 없어서 나머지는 바꾸지 않았어요. (" + platform::systemErrorText(journalError) + ")";
    ShowMessage(message, failureList(results));
}

// Rows of the clips made say how it went; the rest are as listed.
void TForm1::markRows(const std::vector<HeaderResult>& results)
{
    const std::vector<TMediaEntry>& entries = MediaList.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i >= results.size())
            MediaList.mark(i, TEntryState::Listed, "");
        else if (endsWithItsHeader(results[i]))
            MediaList.mark(i, TEntryState::Written, results[i].ZavPath);
        else
            MediaList.mark(i, TEntryState::Failed, failureDescription(results[i]));
    }
}

void TForm1::Button3Click()
{
    const std::string patterns = clipExtensionsJoined("*", ";", ";");
    OpenDialog1.Filter = "ZAV Files (" + patterns + ")|" + patterns;
    OpenDialog1.Options = {ofHideReadOnly, ofAllowMultiSelect, ofEnableSizing};
    OpenDialog1.FileName.clear(); // no header last inspected proposed as a clip
    if (!OpenDialog1.Execute())
        return;
    addClips(OpenDialog1.Files);
    rememberFolderOf(OpenDialog1.Files.back());
}

void TForm1::ListView1FilesDropped(const std::vector<std::string>& paths)
{
    if (busy_)
        return;
    addPaths(paths);
}

void TForm1::FormPathsGiven(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    // Shown first, so that the progress and any message stand over the window.
    Show();
    dispatchEvent([this, &paths] { addPaths(paths); });
}

// A folder gives its own clips, as `zavhdr make FOLDER` takes them: those of its
// subfolders are left out, and counted in the message, so that a card's folder of
// folders does not add nothing in silence.
void TForm1::addPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> clips;
    std::size_t ignored = 0;
    std::size_t inSubfolders = 0;
    for (const std::string& path : paths) {
        if (platform::hostFileServices().kindOf(path) == platform::PathKind::Directory) {
            const std::vector<std::string> inFolder = clipsInFolder(path);
            clips.insert(clips.end(), inFolder.begin(), inFolder.end());
            inSubfolders += clipsInSubfoldersOf(path);
        } else if (isMediaClipName(path)) {
            clips.push_back(path);
        } else {
            ++ignored;
        }
    }
    addClips(clips);
    std::string message;
    if (ignored > 0)
        message = "클립이 아닌 파일 " + std::to_string(ignored) + "개는 넣지 않았어요.";
    if (inSubfolders > 0)
        message += (message.empty() ? "" : "\n") + std::string("하위 폴더에 있는 클립 ") +
                   std::to_string(inSubfolders) + "개는 넣지 않았어요.";
    if (!message.empty())
        ShowMessage(message);
    if (!clips.empty())
        rememberFolderOf(clips.back());
}

void TForm1::RemoveFromListClick()
{
    if (busy_)
        return;
    const std::vector<int> rows = ListView1.SelectedRows();
    if (rows.empty())
        return;
    // The rows go in one call because their numbers all refer to the list as shown: taking out row
    // 2 and then row 5 singly would hit the old row 6.
    MediaList.Remove(std::vector<std::size_t>(rows.begin(), rows.end()));
    ListView1.RowsChanged();
}

void TForm1::addClips(const std::vector<std::string>& paths)
{
    const BusyWhile busy(busy_);
    MediaList.reserve(paths.size());
    runWithProgress(paths.size(), ProgressDelay, "리스트에 추가하고 있어요",
                    [&](std::size_t i) { MediaList.AddMediaFile(paths[i]); });
    // The rows gathered for the list to show later are shown as the add ends.
    ListView1.ShowAppendedRows();
}

// The folder of the last file chosen or added, where the open dialog starts next time.
void TForm1::rememberFolderOf(const std::string& path)
{
    chosenFolder_ = PathRules::host().directoryPart(path);
    OpenDialog1.InitialDir = chosenFolder_;
    WriteRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName, chosenFolder_);
}

} // namespace zav
