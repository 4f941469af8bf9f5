// Makes docs/ pictures of the window after a long run, on either toolkit: a list of
// clips deep in long folders (`list`), or the message after writing headers for 400
// clips that all fail (`message`), over the window. It shows them and waits: the
// caller photographs the screen and ends it, e.g. for Wine
//   with-display bash -c 'wine long-run-screenshot.exe message & sleep 5; xwd -root ...'
// and on Qt the same with the Linux build under with-display.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/fmMain.h"
#include "widgets/Application.h"
#include "widgets/FileChooser.h"

namespace {

namespace fs = std::filesystem;

// Chooses the given clips, once.
class ChooseClips : public zav::widgets::TFileChooser {
  public:
    explicit ChooseClips(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    std::optional<std::vector<std::string>> Choose(const zav::widgets::TFileRequest&, zav::widgets::TForm&) override
    {
        return std::exchange(paths_, {});
    }

  private:
    std::vector<std::string> paths_;
};

// Nothing to say: the list is the picture.
class NoMessage : public zav::widgets::TMessageBox {
  public:
    void Show(const std::string&, const std::string&, zav::widgets::TMessageKind, const std::string&) override {}
};

std::string numbered(int number)
{
    const std::string digits = std::to_string(number);
    return std::string(4 - digits.size(), '0') + digits;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "list";
    const fs::path root = fs::temp_directory_path() / "zav-long-run";
    const fs::path folder = root / "Videos" / u8"2026 여름 휴가 - 바닷가에서 찍은 영상" / "DCIM" / "100MEDIA";
    fs::remove_all(root);
    fs::create_directories(folder);
    const int clips = mode == "message" ? 400 : 12;
    std::vector<std::string> paths;
    for (int i = 1; i <= clips; ++i) {
        const fs::path clip = folder / ("clip" + numbered(i) + ".mp4");
        std::ofstream(clip, std::ios::binary) << std::string(static_cast<std::size_t>(1000 + i), 'x');
        // In a long run every clip's .zav name is taken already.
        if (mode == "message" || i == 3)
            std::ofstream(fs::path(clip).replace_extension(".zav"), std::ios::binary) << "another clip";
        paths.push_back(clip.string());
    }

    zav::widgets::TApplication application(argc, argv);
    zav::TForm1 form;
    form.Show();
    application.UseFileChooser(std::make_unique<ChooseClips>(paths));
    form.Button3.Click();
    if (mode == "message") {
        form.Button2.Click();
    } else {
        // One failed row among written ones.
        application.UseMessageBox(std::make_unique<NoMessage>());
        form.Button2.Click();
        application.UseHostDialogs();
    }
    const int status = application.Run(form);
    fs::remove_all(root);
    return status;
}
