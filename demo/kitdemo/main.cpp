// kitdemo: opens the demo window and runs until it is closed.
#include "DemoApp.h"

int main()
{
    DemoApp* app = new DemoApp();
    app->Run();
    delete app;
    return 0;
}
