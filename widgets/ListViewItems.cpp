// A source's rows for a toolkit whose list knows only items: each appended row is added
// as an item. Such a list shows no warnings, hints or removals, and takes no drops.
#include "widgets/ListView.h"

namespace zav::widgets {

void TListView::SetSource(const TListSource& source)
{
    source_ = &source;
    rowsAdded_ = 0;
    RowsAppended();
}

void TListView::RowsAppended()
{
    for (; source_ && rowsAdded_ < source_->RowCount(); ++rowsAdded_)
        AddItem(source_->Row(rowsAdded_));
}

void TListView::RowsChanged() {}

std::vector<int> TListView::SelectedRows() const
{
    return {};
}

void TListView::AddMenuItem(const std::string&, std::function<void()>) {}

} // namespace zav::widgets
