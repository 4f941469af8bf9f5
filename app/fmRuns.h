#pragma once
// The window of the kept runs: every run of make that can still be taken
// back, newest first, as `zavhdr undo --list` has them (when it began, its folder or how
// many, how many clips it changed, whether the window or the command line made it, and
// whether it was undone), and a button that takes the chosen one back.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalFormat.h"
#include "widgets/Button.h"
#include "widgets/Form.h"
#include "widgets/ListView.h"

namespace zav {

class TRunsForm : public widgets::TForm {
  public:
    TRunsForm();

    widgets::TListView ListView1{*this, "ListView1"};
    widgets::TButton Button1{*this, "Button1"};

    // Asked to take back the run of this id; the owner asks the user and reports.
    std::function<void(const std::string& id)> OnTakeBack;

    // Reads the kept runs and shows them; false, with nothing shown, when none is kept.
    bool ShowRuns();
    // Reads them again, after a run or an undo.
    void Refresh();
    void Button1Click();    // take back the selected run
    void TakeBack(int row); // take back the run of this row

  private:
    // A kept run as its journal's summary gives it, or why that could not be read.
    struct KeptRun {
        std::string Id;
        std::optional<JournalSummary> Summary;
    };
    class RunRows : public widgets::TListSource {
      public:
        explicit RunRows(const std::vector<KeptRun>& runs) : runs_(runs) {}
        int RowCount() const override;
        widgets::TListItem Row(int index) const override;
        bool RowWarns(int index) const override;
        std::string RowHint(int index) const override;

      private:
        const std::vector<KeptRun>& runs_;
    };

    std::vector<KeptRun> runs_;
    RunRows rows_{runs_};
};

} // namespace zav
