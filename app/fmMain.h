#pragma once
// The main window: three buttons, three information lines and the list of collected
// clips, joined by one open-file dialog to inspection, the Media list, generation and
// the remembered folder. Clips dropped from a file manager join the list too, the
// user can take rows back out, long work shows its progress, and each row tells what
// the last run of header generation did with its clip.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/fmRuns.h"
#include "generation/HeaderResult.h"
#include "medialist/MediaList.h"
#include "runs/TakeBack.h"
#include "widgets/Button.h"
#include "widgets/Form.h"
#include "widgets/Label.h"
#include "widgets/ListView.h"
#include "widgets/OpenDialog.h"
#include "widgets/ProgressRun.h"

namespace zav {

class TForm1 : public widgets::TForm {
  public:
    // Sizes on the information lines are grouped with `thousandsSeparator`.
    explicit TForm1(std::string thousandsSeparator);
    // The same with the user's thousands separator.
    TForm1();

    widgets::TButton Button1{*this, "Button1"};
    widgets::TLabel Label1{*this, "Label1"};
    widgets::TLabel Label2{*this, "Label2"};
    widgets::TLabel Label3{*this, "Label3"};
    widgets::TListView ListView1{*this, "ListView1"};
    widgets::TButton Button3{*this, "Button3"};
    widgets::TButton Button2{*this, "Button2"};
    widgets::TOpenDialog OpenDialog1{*this};
    // The rows of ListView1.
    TMediaList MediaList;
    // How long adding or writing runs before the progress dialog shows.
    std::chrono::milliseconds ProgressDelay = widgets::DefaultProgressDelay;

    void FormCreate();
    void Button1Click();                                               // inspect a header
    void Button2Click();                                               // write headers for the list
    void Button3Click();                                               // add clips to the list
    void ListView1FilesDropped(const std::vector<std::string>& paths); // add dropped clips and folders
    // Adds the clips and folders the program was started with, as a drop adds them, once
    // the window shows; nothing when none was given.
    void FormPathsGiven(const std::vector<std::string>& paths);
    void RemoveFromListClick(); // take the selected rows out of the list (also the Delete key)
    void UndoLastRunClick();    // take back the last run of header generation (also Ctrl+Z)
    void ShowRunsClick();       // show the kept runs, to take back any of them
    // Takes back the kept run of this id, after asking, as the last run is taken back.
    void TakeBackRun(const std::string& id);

    // The kept runs, shown from the row menu.
    TRunsForm RunsForm;

  private:
    // The Media list as ListView1 shows it.
    class MediaRows : public widgets::TListSource {
      public:
        explicit MediaRows(const TMediaList& list) : list_(list) {}
        int RowCount() const override;
        widgets::TListItem Row(int index) const override;
        bool RowWarns(int index) const override;
        std::string RowHint(int index) const override;

      private:
        const TMediaEntry& entry(int index) const { return list_.entries()[static_cast<std::size_t>(index)]; }

        const TMediaList& list_;
    };

    void setUpWindow();
    void setUpButtons();
    void setUpLabels();
    void setUpListView();
    void addPaths(const std::vector<std::string>& paths);
    void addClips(const std::vector<std::string>& paths);
    void markRows(const std::vector<HeaderResult>& results);
    TakenBack undoWithProgress(const JournalForUndo& journal, UndoMode mode,
                               const std::function<void(const ClipUndo&)>& done = {},
                               const std::optional<FolderMove>& move = std::nullopt);
    bool findMovedFolder(const JournalSummary& run, std::optional<FolderMove>& move);
    bool chooseAHeader();
    std::unordered_set<std::string> rowPaths() const;
    void unmarkTakenBack(const std::unordered_set<std::string>& takenBack);
    void takeBackAsking(const RunToUndo& chosen, bool lastRun);
    void rememberFolderOf(const std::string& path);

    std::string thousandsSeparator_;
    // The folder of the last file chosen or added in this run; empty before any.
    std::string chosenFolder_;
    MediaRows rows_{MediaList};
    // Adding or writing is under way: dropping and removing wait for it to end.
    bool busy_ = false;
};

} // namespace zav
