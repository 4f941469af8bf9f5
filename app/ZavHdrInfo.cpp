// ZavHdrInfo's start-up: --help and --version answered before any toolkit starts, then
// the application object, the main window with the clips and folders the program was
// given (a file manager's "Open with"), the message loop.
#include <cstdio>

#include "app/InfoOptions.h"
#include "app/fmMain.h"
#include "platform/ProcessMemory.h"
#include "platform/StopSignals.h"
#include "widgets/Application.h"

int main(int argc, char** argv)
{
    zav::platform::returnLargeBlocksWhenFreed();
    if (const auto status = zav::answerInfoOption(argc, argv, stdout))
        return *status;
    // A session logging out, or a system going down, asks the program to end: the run
    // in hand stops as its Cancel stops it, and the program then ends.
    zav::platform::watchStopSignals();
    zav::widgets::TApplication application(argc, argv);
    zav::TForm1 Form1;
    Form1.FormPathsGiven(application.StartArguments());
    return application.Run(Form1);
}
