#pragma once
// The main window: three buttons, three information lines and the list of collected
// clips, joined by one open-file dialog to inspection, the Media list, generation and
// the remembered folder.
#include <string>

#include "medialist/MediaList.h"
#include "widgets/Button.h"
#include "widgets/Form.h"
#include "widgets/Label.h"
#include "widgets/ListView.h"
#include "widgets/OpenDialog.h"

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

    void FormCreate();
    void Button1Click(); // inspect a header
    void Button2Click(); // write headers for the list
    void Button3Click(); // add clips to the list

  private:
    void setUpWindow();
    void setUpButtons();
    void setUpLabels();
    void setUpListView();

    std::string thousandsSeparator_;
};

} // namespace zav
