#pragma once
// A list in report style: one row per item, its caption in the first column and its
// sub-items in the columns after it. The rows are either added one by one as items, or
// asked of a source as they come into view, so that a long list costs no object per row.
#include <functional>
#include <string>
#include <vector>

#include "widgets/Control.h"
#include "widgets/ShortCut.h"

namespace zav::widgets {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TListColumn {
    std::string Caption;
    int Width = 0; // pixels at 96 pixels per inch
    TAlignment Alignment = taLeftJustify;
};

struct TListItem {
    std::string Caption;
    std::vector<std::string> SubItems;

    bool operator==(const TListItem&) const = default;
};

// Where a list's rows come from when it is given one; it is asked only for rows in view.
class TListSource {
  public:
    virtual ~TListSource() = default;
    virtual int RowCount() const = 0;
    virtual TListItem Row(int index) const = 0;
    // A row that warns shows the warning sign before its caption.
    virtual bool RowWarns(int) const { return false; }
    // The row's tooltip, lines separated by '\n'; none when empty.
    virtual std::string RowHint(int) const { return {}; }
};

class TListView : public TControl {
  public:
    TListView(TForm& owner, const std::string& name);

    // Whether the user may edit a row's text in place.
    void SetReadOnly(bool readOnly);
    // Cells too wide for their column lose characters from the middle rather than the
    // end, so that a path keeps its file name in view.
    void SetEllipsisInMiddle(bool inMiddle);
    void AddColumn(const TListColumn& column);
    void AddItem(const TListItem& item);

    int ItemCount() const;
    TListItem Item(int index) const;

    // Shows the rows of `source` from now on, in place of added items. The source must
    // outlive the list, and tells it of changes through the two calls below.
    void SetSource(const TListSource& source);
    // Rows were appended to the source. Cheap: a toolkit may gather many before it shows them.
    void RowsAppended();
    // The appending is over: every row appended is shown now, none left for later.
    void ShowAppendedRows();
    // Rows were removed, or their cells, warnings or hints changed.
    void RowsChanged();

    // The rows the user selected, in ascending order.
    std::vector<int> SelectedRows() const;
    // An item of the list's context menu (right click, the Menu key or Shift+F10), with the
    // key that does the same shown beside it; the key itself is the form's or the list's
    // to handle.
    void AddMenuItem(const std::string& caption, TShortCut shown, std::function<void()> onClick);

    // The user pressed Delete in the list.
    std::function<void()> OnDeleteKey;
    // Files or folders were dropped on the list from a file manager, as full paths in
    // the order dropped. A list without a handler takes no drops.
    std::function<void(const std::vector<std::string>&)> OnFilesDropped;
};

} // namespace zav::widgets
