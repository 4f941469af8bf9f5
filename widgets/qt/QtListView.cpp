// The report-style list on Qt: a tree view over a table model that asks the list's
// source for the rows in view, so that a hundred thousand rows cost no item object each.
// Rows appended one at a time are shown together the next time events are handled.
#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "widgets/Application.h"
#include "widgets/ListView.h"
#include "widgets/qt/QtPeers.h"
#include "widgets/qt/QtText.h"

namespace zav::widgets {
namespace {

// Both the cells and the header take their alignment from here, so a column's title lines up with
// its text. An alignment not named in the switch falls back to left.
Qt::Alignment qtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Column 0 is the caption and column n is SubItems[n - 1]. An item may have fewer sub-items than
// the list has columns: with two of them, column 3 asks for index 2 and gets an empty text.
QString cellOf(const TListItem& item, int column)
{
    if (column == 0)
        return qtText(item.Caption);
    const auto sub = static_cast<std::size_t>(column - 1);
    return sub < item.SubItems.size() ? qtText(item.SubItems[sub]) : QString();
}

// The rows come either from items_ or from a source, and the view is told of them through shown_
// alone. Rows may pile up beyond shown_ at any moment, but Qt needs each change of the row count
// announced, so shown_ moves only between a begin and an end call.
class ListModel : public QAbstractTableModel {
  public:
    explicit ListModel(QObject* parent);

    // A valid parent is itself a row, and rows have no children here. Answering 0 keeps the tree
    // view flat.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void addColumn(const TListColumn& column);
    void addItem(const TListItem& item);
    void setSource(const TListSource& source);
    void setEditable(bool editable) { editable_ = editable; }
    // The index is not checked here, so callers keep it within the known rows, as data() and
    // TListView::Item do.
    TListItem row(int index) const { return source_ ? source_->Row(index) : items_[static_cast<std::size_t>(index)]; }

    // Appended rows wait for the event loop, so that appending many costs one insertion.
    void appendLater();
    void showAppended();
    void showChanged();

  private:
    int available() const { return source_ ? source_->RowCount() : static_cast<int>(items_.size()); }

    std::vector<TListColumn> columns_;
    std::vector<TListItem> items_; // the rows added as items, while there is no source
    // Not owned: the source must live as long as the list may still ask it for rows.
    const TListSource* source_ = nullptr;
    int shown_ = 0; // the rows the view knows of
    QTimer appendTimer_;
    // Not valid until rows have first been shown, which lets the first batch through without a
    // wait.
    QElapsedTimer sinceAppendShown_;
    bool editable_ = false;
};

// The view lays out all its rows again at each insertion; while rows keep coming, that
// happens once a second rather than at every repaint.
constexpr int ShowAppendedEveryMilliseconds = 1000;

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent)
{
    appendTimer_.setSingleShot(true);
    QObject::connect(&appendTimer_, &QTimer::timeout, this, [this] { showAppended(); });
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // An index at or past shown_ has not been announced to the view yet, so it gets no data even
    // if the row already exists.
    if (!index.isValid() || index.row() >= shown_)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellOf(row(index.row()), column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(qtAlignment(columns_[static_cast<std::size_t>(column)].Alignment));
    case Qt::DecorationRole:
        // Only a source can mark a row with a warning, and the icon goes in the first column
        // alone.
        if (column == 0 && source_ && source_->RowWarns(index.row()))
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case Qt::ToolTipRole:
        // The hint belongs to the row, so it is the same whichever column the mouse is over.
        if (source_)
            if (const std::string hint = source_->RowHint(index.row()); !hint.empty())
                // A tooltip that looks like markup is taken for it: a path is shown as it is.
                return Qt::convertFromPlainText(qtText(hint), Qt::WhiteSpaceNoWrap);
        return {};
    default:
        return {};
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Rows of a source are read-only here: there is no item to store the text in, and the source
    // is const.
    if (source_ || role != Qt::EditRole || !index.isValid() || index.row() >= shown_)
        return false;
    TListItem& item = items_[static_cast<std::size_t>(index.row())];
    const std::string text = stdText(value.toString());
    if (index.column() == 0) {
        item.Caption = text;
    } else {
        const auto sub = static_cast<std::size_t>(index.column() - 1);
        // Grows the sub-items as far as the edited column and never cuts them. Editing column 3 of
        // an item with one sub-item gives max(1, 3) = 3 of them, the middle one empty.
        item.SubItems.resize(std::max(item.SubItems.size(), sub + 1));
        item.SubItems[sub] = text;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const TListColumn& column = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return qtText(column.Caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(qtAlignment(column.Alignment));
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    // Telling Qt that rows never have children spares the tree view from asking about each one.
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
    return editable_ && !source_ ? flags | Qt::ItemIsEditable : flags;
}

void ListModel::addColumn(const TListColumn& column)
{
    const int index = columnCount();
    beginInsertColumns({}, index, index);
    columns_.push_back(column);
    endInsertColumns();
}

void ListModel::addItem(const TListItem& item)
{
    items_.push_back(item);
    appendLater();
}

void ListModel::setSource(const TListSource& source)
{
    // A reset rather than an insertion, as all the rows are replaced; the view drops its selection
    // and current row with it. The count is taken between the two calls, so the view never sees
    // the new source with the old count.
    beginResetModel();
    source_ = &source;
    items_.clear();
    shown_ = source.RowCount();
    endResetModel();
}

void ListModel::appendLater()
{
    // The waiting timer will cover this row too, since showAppended() counts the rows only when it
    // runs. Starting it again would put off the earlier rows each time.
    if (appendTimer_.isActive())
        return;
    const qint64 since = sinceAppendShown_.isValid() ? sinceAppendShown_.elapsed() : ShowAppendedEveryMilliseconds;
    // Waits for what is left of the second. If rows were last shown 300 ms ago, the timer runs for
    // 700 ms; after 1500 ms, or the first time, it runs for 0 and fires when events are next
    // handled.
    appendTimer_.start(static_cast<int>(std::max<qint64>(0, ShowAppendedEveryMilliseconds - since)));
}

void ListModel::showAppended()
{
    // This is also called directly, not just by the timer, and the rows shown now need no second
    // round.
    appendTimer_.stop();
    sinceAppendShown_.start();
    const int now = available();
    // Handles growth only. When rows were removed, showChanged() is the call that brings the view
    // up to date.
    if (now <= shown_)
        return;
    // Qt takes the first and last new row, both included: going from 5 rows to 8 announces rows 5
    // to 7. shown_ must change after this call and before endInsertRows().
    beginInsertRows({}, shown_, now - 1);
    shown_ = now;
    endInsertRows();
}

// For changes other than appending. A different count resets the view, which loses the selection;
// with the same count the cells are only read again, and the selection stays on the same row
// numbers whatever they now hold.
void ListModel::showChanged()
{
    appendTimer_.stop();
    if (available() != shown_) {
        beginResetModel();
        shown_ = available();
        endResetModel();
    } else if (shown_ > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(shown_ - 1, columnCount() - 1));
    }
}

// The view: Delete, the context menu (also from Shift+F10) and dropped files go to the
// list's handlers.
class ListWidget : public QTreeView {
  public:
    // The model and the menu are children of the widget, so Qt deletes them with it.
    explicit ListWidget(QWidget* parent) : QTreeView(parent), model_(new ListModel(this)), menu_(new QMenu(this))
    {
        setModel(model_);
    }

    ListModel& model() const { return *model_; }
    QMenu& menu() const { return *menu_; }
    void setOwner(TListView& owner) { owner_ = &owner; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Qt asks on entering and again on moving, so both give the same answer, in place of the tree
    // view's own, which depends on what the model accepts.
    void dragEnterEvent(QDragEnterEvent* event) override { acceptFiles(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptFiles(*event); }
    void dragLeaveEvent(QDragLeaveEvent* event) override { event->accept(); }
    void dropEvent(QDropEvent* event) override;

  private:
    static std::vector<std::string> localFiles(const QMimeData* data);
    void openMenuFromKeyboard();
    void acceptFiles(QDropEvent& event) const;

    ListModel* model_;
    QMenu* menu_;
    // Null until the list's constructor calls setOwner(), so each handler checks it first.
    TListView* owner_ = nullptr;
};

void ListWidget::keyPressEvent(QKeyEvent* event)
{
    // Taken only without modifiers and when the list has a handler; otherwise the key goes on to
    // the tree view below.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && owner_ && owner_->OnDeleteKey) {
        dispatchEvent(owner_->OnDeleteKey);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        openMenuFromKeyboard();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Shift+F10 opens the menu as the Menu key does, under the current row.
void ListWidget::openMenuFromKeyboard()
{
    // Without a current row the rectangle is not valid, and the menu opens at the viewport's
    // top-left corner.
    const QRect row = visualRect(currentIndex());
    const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
    contextMenuEvent(&event);
}

// The menu is about rows: a click on a row outside the selection selects that row alone,
// a click where there is no row offers nothing, and from the keyboard it takes the selection.
void ListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (menu_->actions().isEmpty())
        return QTreeView::contextMenuEvent(event);
    // Accepted before the checks below, so that a click that offers nothing is not passed on to
    // the parent widget either.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex row = indexAt(event->pos()); // in the viewport, where the click was
        if (!row.isValid())
            return;
        if (!selectionModel()->isRowSelected(row.row(), {}))
            selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Moves the current row without touching the selection, so a click within several selected
        // rows keeps them all.
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    } else if (!selectionModel()->hasSelection()) {
        return;
    }
    // Runs its own event loop until the menu closes, so waiting rows can be appended while it is
    // open.
    menu_->exec(event->globalPos());
}

// Keeps the order of the drop and leaves out addresses that are not local files; the result is
// empty when nothing usable was dropped.
std::vector<std::string> ListWidget::localFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(stdText(url.toLocalFile()));
    return paths;
}

void ListWidget::acceptFiles(QDropEvent& event) const
{
    if (owner_ && owner_->OnFilesDropped && !localFiles(event.mimeData()).empty())
        event.acceptProposedAction();
    else
        event.ignore();
}

void ListWidget::dropEvent(QDropEvent* event)
{
    // Copied out now, because the drop's data cannot be relied on once this method has returned.
    const std::vector<std::string> paths = localFiles(event->mimeData());
    if (!owner_ || !owner_->OnFilesDropped || paths.empty())
        return event->ignore();
    event->acceptProposedAction();
    // The file manager waits until the drop is over; adding may show progress and a
    // message, so it happens after the drop has returned.
    QTimer::singleShot(0, this, [this, paths] {
        // Asked again, as the handler may have been taken away since the drop. If the widget
        // itself is gone, the timer does not fire, having it as its context.
        if (owner_ && owner_->OnFilesDropped)
            dispatchEvent([this, &paths] { owner_->OnFilesDropped(paths); });
    });
}

std::unique_ptr<TControl::Impl> makeListImpl(TForm& owner, const std::string& name)
{
    auto* list = new ListWidget(&owner.impl().window);
    list->setObjectName(qtText(name));
    return std::make_unique<TControl::Impl>(owner, list);
}

ListWidget& listOf(const TListView& view)
{
    return widgetOf<ListWidget>(view);
}

} // namespace

TListView::TListView(TForm& owner, const std::string& name) : TControl(name, makeListImpl(owner, name))
{
    ListWidget& list = listOf(*this);
    list.setOwner(*this);
    list.setRootIsDecorated(false);
    list.setItemsExpandable(false);
    // Lets the view measure one row for all, instead of asking for the size of each in a long
    // list.
    list.setUniformRowHeights(true);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setAcceptDrops(true);
    list.setDropIndicatorShown(false);
    list.header()->setStretchLastSection(false);
    list.header()->setSectionsMovable(false);
}

void TListView::SetReadOnly(bool readOnly)
{
    ListWidget& list = listOf(*this);
    // Editing needs both the view's triggers and the model's editable flag. With a source set, the
    // flag stays off even when the list is not read-only.
    list.setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                  : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list.model().setEditable(!readOnly);
}

void TListView::SetEllipsisInMiddle(bool inMiddle)
{
    listOf(*this).setTextElideMode(inMiddle ? Qt::ElideMiddle : Qt::ElideRight);
}

void TListView::AddColumn(const TListColumn& column)
{
    ListWidget& list = listOf(*this);
    list.model().addColumn(column);
    // The model must have the column before the view can size it. The width follows the form's
    // scale: 100 at a scale of 1.5 becomes 150 pixels.
    list.setColumnWidth(list.model().columnCount() - 1, impl().form.impl().scaled(column.Width));
}

void TListView::AddItem(const TListItem& item)
{
    listOf(*this).model().addItem(item);
}

int TListView::ItemCount() const
{
    ListModel& model = listOf(*this).model();
    // Shows the waiting rows first, so the count includes an item added just before. Though const,
    // this call can therefore change what the view shows.
    model.showAppended();
    return model.rowCount();
}

TListItem TListView::Item(int index) const
{
    // ItemCount() also brings in waiting rows, so an item just added can be read back. Outside the
    // range the result is an empty item.
    if (index < 0 || index >= ItemCount())
        return {};
    return listOf(*this).model().row(index);
}

void TListView::SetSource(const TListSource& source)
{
    listOf(*this).model().setSource(source);
}

// Cheap enough to call after each row: many calls in a row end in a single insertion.
void TListView::RowsAppended()
{
    listOf(*this).model().appendLater();
}

void TListView::ShowAppendedRows()
{
    listOf(*this).model().showAppended();
}

void TListView::RowsChanged()
{
    listOf(*this).model().showChanged();
}

std::vector<int> TListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : listOf(*this).selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt gives the rows in no promised order, so they are sorted: a selection made as 7, 2, 5
    // comes back as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TListView::AddMenuItem(const std::string& caption, TShortCut shown, std::function<void()> onClick)
{
    QAction* action = listOf(*this).menu().addAction(qtText(caption));
    // Shown beside the item only: an action of a menu that pops up takes no keys, which
    // reach the list and the form instead.
    action->setShortcut(qtKeySequence(shown));
    action->setShortcutVisibleInContextMenu(true);
    QObject::connect(action, &QAction::triggered, [onClick = std::move(onClick)] { dispatchEvent(onClick); });
}

} // namespace zav::widgets
