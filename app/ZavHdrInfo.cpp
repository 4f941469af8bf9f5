// ZavHdrInfo's start-up: --help and --version answered before any toolkit starts, then
// the application object, the main window, the message loop.
#include <cstdio>

#include "app/InfoOptions.h"
#include "app/fmMain.h"
#include "platform/ProcessMemory.h"
#include "widgets/Application.h"

int main(int argc, char** argv)
{
    zav::platform::returnLargeBlocksWhenFreed();
    if (const auto status = zav::answerInfoOption(argc, argv, stdout))
        return *status;
    zav::widgets::TApplication application(argc, argv);
    zav::TForm1 Form1;
    return application.Run(Form1);
}
