// Makes README's picture of the window: two clips listed, one of them failed with its
// reason in a tooltip, beside the file dialog in the user's language. Run it under a
// virtual display with the locale to show, e.g.
//   LANG=ko_KR.UTF-8 xvfb-run -s "-screen 0 1300x600x24" window-screenshot OUT.png
// and cut to the two windows: convert OUT.png -crop 936x428+280+167 +repage OUT.png
#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "app/fmMain.h"
#include "widgets/Application.h"
#include "widgets/FileChooser.h"
#include "widgets/qt/QtFileChooser.h"

namespace {

namespace fs = std::filesystem;

// Chooses the given clips once, then shows the real dialog.
class ChooseOnce : public zav::widgets::TFileChooser {
  public:
    explicit ChooseOnce(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    std::optional<std::vector<std::string>> Choose(const zav::widgets::TFileRequest& request,
                                                   zav::widgets::TForm& owner) override
    {
        if (!paths_.empty())
            return std::exchange(paths_, {});
        return real_.Choose(request, owner);
    }

  private:
    std::vector<std::string> paths_;
    zav::widgets::QtFileChooser real_;
};

// The completion message is shown in the picture by the failed row instead.
class NoMessage : public zav::widgets::TMessageBox {
  public:
    void Show(const std::string&, const std::string&, zav::widgets::TMessageKind, const std::string&) override {}
    bool Ask(const std::string&, const std::string&) override { return false; }
};

void write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const fs::path folder = fs::temp_directory_path() / "zav-screenshot" / "영상";
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder);
    write(folder / "여름 바다.mp4", std::string(123456, 'x'));
    write(folder / "가족 여행.k3g", std::string(98765, 'y'));
    write(folder / "가족 여행.zav", "another clip already has this name");
    setenv("XDG_CONFIG_HOME", (folder.parent_path() / "config").c_str(), 1);

    zav::widgets::TApplication application(argc, argv);
    // No fade: the picture is taken while the tooltip is still fading in otherwise.
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    zav::TForm1 form;
    form.Show();
    application.UseMessageBox(std::make_unique<NoMessage>());
    application.UseFileChooser(std::make_unique<ChooseOnce>(
        std::vector{(folder / "여름 바다.mp4").string(), (folder / "가족 여행.k3g").string()}));
    form.Button3.Click();
    form.Button2.Click();

    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QTreeView* list = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (!list)
                list = widget->findChild<QTreeView*>("ListView1");
        if (dialog)
            dialog->move(612, 175);
        const QModelIndex failed = list->model()->index(1, 0);
        const QRect row = list->visualRect(failed);
        QToolTip::showText(list->viewport()->mapToGlobal(row.center()), failed.data(Qt::ToolTipRole).toString(), list);
        QTimer::singleShot(700, [dialog, out] {
            QApplication::primaryScreen()->grabWindow(0).save(out);
            if (dialog)
                dialog->reject();
        });
    });
    form.Button1.Click();
    fs::remove_all(folder.parent_path());
    return 0;
}
