// controlsdemo: shows every control and menu of the kit and runs until it is closed.
// Each command the window receives is printed on standard output.
#include "ControlsApp.h"

int main()
{
    ControlsApp* app = new ControlsApp();
    app->Run();
    delete app;
    return 0;
}
