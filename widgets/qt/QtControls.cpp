// Buttons, labels and the report-style list as Qt widgets on their form's window.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/ListView.h"
#include "widgets/qt/QtPeers.h"
#include "widgets/qt/QtText.h"

namespace zav::widgets {
namespace {

template <typename Widget> std::unique_ptr<TControl::Impl> makeImpl(TForm& owner, const std::string& name)
{
    auto* widget = new Widget(&owner.impl().window);
    widget->setObjectName(qtText(name));
    return std::make_unique<TControl::Impl>(owner, widget);
}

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

// The label keeps its left and top and takes the width of its text; it is never
// lower than it was laid out, nor lower than a line of its font.
void sizeToText(QLabel& label, int laidOutHeight)
{
    const QSize text = label.sizeHint();
    label.resize(text.width(), std::max(laidOutHeight, text.height()));
}

} // namespace

TControl::TControl(std::string name, std::unique_ptr<Impl> impl) : name_(std::move(name)), impl_(std::move(impl))
{
    impl_->widget->show();
}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height)
{
    const TForm::Impl& form = impl_->form.impl();
    impl_->widget->setGeometry(form.scaled(left), form.scaled(top), form.scaled(width), form.scaled(height));
    impl_->laidOutHeight = form.scaled(height);
    if (auto* label = qobject_cast<QLabel*>(impl_->widget.data()))
        sizeToText(*label, impl_->laidOutHeight);
}

TButton::TButton(TForm& owner, const std::string& name) : TControl(name, makeImpl<QPushButton>(owner, name))
{
    auto& button = widgetOf<QPushButton>(*this);
    button.setAutoDefault(false);
    QObject::connect(&button, &QPushButton::clicked, [this] { Click(); });
}

void TButton::SetCaption(const std::string& caption)
{
    widgetOf<QPushButton>(*this).setText(qtText(caption));
}

std::string TButton::Caption() const
{
    return stdText(widgetOf<QPushButton>(*this).text());
}

TLabel::TLabel(TForm& owner, const std::string& name) : TControl(name, makeImpl<QLabel>(owner, name))
{
    // Titles come from files: show them as they are, never as markup.
    widgetOf<QLabel>(*this).setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const std::string& caption)
{
    auto& label = widgetOf<QLabel>(*this);
    label.setText(qtText(caption));
    sizeToText(label, impl().laidOutHeight);
}

std::string TLabel::Caption() const
{
    return stdText(widgetOf<QLabel>(*this).text());
}

TListView::TListView(TForm& owner, const std::string& name) : TControl(name, makeImpl<QTreeWidget>(owner, name))
{
    auto& list = widgetOf<QTreeWidget>(*this);
    list.setColumnCount(0);
    list.setRootIsDecorated(false);
    list.setItemsExpandable(false);
    list.setUniformRowHeights(true);
    list.header()->setStretchLastSection(false);
    list.header()->setSectionsMovable(false);
}

void TListView::SetReadOnly(bool readOnly)
{
    auto& list = widgetOf<QTreeWidget>(*this);
    list.setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                  : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    impl().editable = !readOnly;
}

void TListView::AddColumn(const TListColumn& column)
{
    auto& list = widgetOf<QTreeWidget>(*this);
    const int index = list.columnCount();
    list.setColumnCount(index + 1);
    list.headerItem()->setText(index, qtText(column.Caption));
    list.headerItem()->setTextAlignment(index, qtAlignment(column.Alignment));
    list.setColumnWidth(index, impl().form.impl().scaled(column.Width));
}

void TListView::AddItem(const TListItem& item)
{
    auto& list = widgetOf<QTreeWidget>(*this);
    auto* row = new QTreeWidgetItem(&list);
    row->setText(0, qtText(item.Caption));
    for (std::size_t i = 0; i < item.SubItems.size(); ++i)
        row->setText(static_cast<int>(i + 1), qtText(item.SubItems[i]));
    for (int column = 0; column < list.columnCount(); ++column)
        row->setTextAlignment(column, Qt::Alignment::fromInt(list.headerItem()->textAlignment(column)));
    if (impl().editable)
        row->setFlags(row->flags() | Qt::ItemIsEditable);
}

int TListView::ItemCount() const
{
    return widgetOf<QTreeWidget>(*this).topLevelItemCount();
}

TListItem TListView::Item(int index) const
{
    const QTreeWidgetItem* row = widgetOf<QTreeWidget>(*this).topLevelItem(index);
    TListItem item;
    if (!row)
        return item;
    item.Caption = stdText(row->text(0));
    for (int column = 1; column < row->columnCount(); ++column)
        item.SubItems.push_back(stdText(row->text(column)));
    return item;
}

} // namespace zav::widgets
