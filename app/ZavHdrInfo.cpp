// ZavHdrInfo's start-up: the application object, the main window, the message loop.
#include "app/fmMain.h"
#include "widgets/Application.h"

int main(int argc, char** argv)
{
    zav::widgets::TApplication application(argc, argv);
    zav::TForm1 Form1;
    return application.Run(Form1);
}
