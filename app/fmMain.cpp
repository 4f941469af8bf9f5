#include "app/fmMain.h"

#include "header/InspectHeader.h"
#include "header/MakeHeaders.h"
#include "header/PathRules.h"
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
    ListView1.AddColumn({"파일명", 190, taLeftJustify});
    ListView1.AddColumn({"사이즈", 80, taRightJustify});
    MediaList.onEntryAppended([this](const TMediaEntry& entry) { ListView1.AddItem({entry.Path, {entry.SizeText}}); });
}

void TForm1::FormCreate()
{
    Label1.SetCaption("");
    Label2.SetCaption("");
    Label3.SetCaption("");
    OpenDialog1.InitialDir = ReadRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName);
}

void TForm1::Button1Click()
{
    OpenDialog1.Filter = "ZAV_HDR Files (*.zav_hdr)|*.zav_hdr";
    OpenDialog1.Options = {ofHideReadOnly, ofEnableSizing};
    if (OpenDialog1.Execute()) {
        if (const auto lines = InspectHeader(OpenDialog1.FileName, thousandsSeparator_)) {
            Label1.SetCaption((*lines)[0]);
            Label2.SetCaption((*lines)[1]);
            Label3.SetCaption((*lines)[2]);
        }
    }
    // Stored whether or not a file was chosen: the folder of the last file chosen in this run.
    WriteRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName,
                   PathRules::host().directoryPart(OpenDialog1.FileName));
}

void TForm1::Button2Click()
{
    ShowMessage(completionMessage(MakeHeaders(MediaList.entries())));
}

void TForm1::Button3Click()
{
    OpenDialog1.Filter = "ZAV Files (*.zav;*.k3g;*.3gp;*.mp4)|*.zav;*.k3g;*.3gp;*.mp4";
    OpenDialog1.Options = {ofHideReadOnly, ofAllowMultiSelect, ofEnableSizing};
    if (!OpenDialog1.Execute())
        return;
    MediaList.AddMediaFiles(OpenDialog1.Files);
    WriteRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName,
                   PathRules::host().directoryPart(OpenDialog1.Files.back()));
}

} // namespace zav
