// A bare Qt window of the main window's widgets, for the start-up time to compare with.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <sys/resource.h>
#include <chrono>
#include <cstdio>

// Times plain Qt widgets from creation through one short run of the event loop, then prints two
// figures in seconds. The first is clock time since main began; the second is user plus system
// time of the whole process, so it also counts loading done before main.
int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    QApplication application(argc, argv);
    QWidget window;
    window.setGeometry(288, 175, 314, 381);
    for (int i = 0; i < 3; ++i)
        new QPushButton(QStringLiteral("button"), &window);
    for (int i = 0; i < 3; ++i)
        new QLabel(QStringLiteral("label"), &window);
    auto* list = new QTreeWidget(&window);
    list->setGeometry(8, 104, 289, 201);
    list->setColumnCount(2);
    window.show();
    // The zero timer fires only once exec() runs the loop; quit() called before exec() would have
    // no effect.
    QTimer::singleShot(0, [] { QApplication::quit(); });
    QApplication::exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.3f %.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpu);
    return 0;
}
