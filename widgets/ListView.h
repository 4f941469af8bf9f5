#pragma once
// A list in report style: one row per item, its caption in the first column and its
// sub-items in the columns after it.
#include <string>
#include <vector>

#include "widgets/Control.h"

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

class TListView : public TControl {
  public:
    TListView(TForm& owner, const std::string& name);

    // Whether the user may edit a row's text in place.
    void SetReadOnly(bool readOnly);
    void AddColumn(const TListColumn& column);
    void AddItem(const TListItem& item);

    int ItemCount() const;
    TListItem Item(int index) const;
};

} // namespace zav::widgets
