// Adds every clip of a folder to the window's list through "리스트에 추가", or only
// measures them as adding does, or starts the window and quits once it is painted.
// Prints the seconds the work took; the caller measures peak memory around the process.
#include <QApplication>
#include <QTimer>
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/fmMain.h"
#include "base/FileSizeOf.h"
#include "widgets/Application.h"
#include "widgets/FileChooser.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> clipsIn(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Answers the file dialog with the folder's clips, as a user choosing them all would.
class EveryClip : public zav::widgets::TFileChooser {
  public:
    explicit EveryClip(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    std::optional<std::vector<std::string>> Choose(const zav::widgets::TFileRequest&, zav::widgets::TForm&) override
    {
        return std::exchange(paths_, {});
    }

  private:
    std::vector<std::string> paths_;
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User and system time of the process so far: on a machine busy with other work it
// varies far less than the time on the clock.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: window-bench measure|add FOLDER | window-bench start\n");
        return 2;
    }
    const std::string mode = argv[1];
    const auto start = Clock::now();
    if (mode == "measure") {
        const std::vector<std::string> paths = clipsIn(argv[2]);
        const auto measuring = Clock::now();
        const double cpu = cpuSeconds();
        long long total = 0;
        for (const std::string& path : paths)
            total += zav::ClipSizeOf(path);
        std::printf("%.3f %.3f\n", secondsSince(measuring), cpuSeconds() - cpu);
        return total < 0;
    }
    zav::widgets::TApplication application(argc, argv);
    zav::TForm1 form;
    form.Show();
    if (mode == "start") {
        QTimer::singleShot(0, [] { QApplication::quit(); });
        QApplication::exec();
        std::printf("%.3f %.3f\n", secondsSince(start), cpuSeconds());
        return 0;
    }
    std::vector<std::string> paths = clipsIn(argv[2]);
    application.UseFileChooser(std::make_unique<EveryClip>(std::move(paths)));
    QApplication::processEvents();
    const auto adding = Clock::now();
    const double cpu = cpuSeconds();
    form.Button3.Click();
    QApplication::processEvents();
    std::printf("%.3f %.3f %d\n", secondsSince(adding), cpuSeconds() - cpu, form.ListView1.ItemCount());
    return 0;
}
