// Program start: the application object, the main window, the state holder,
// then the message loop, which shows the main window. Closing the main window
// ends the loop and the program.
#include "app/Corvane00.h"
#include "platform/Process.h"
#include "ui/Application.h"
#include "ui/Corvane01.h"

int main(int argc, char** argv) {
    corvane::os::setUpProcess();
    corvane::CorvaneApplication application(argc, argv);
    corvane::TForm01 form01;
    corvane::TForm00 form00;
    form01.show();
    return application.exec();
}
