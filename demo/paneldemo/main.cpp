// paneldemo: a window with "Open..." and "Save..." that shows what the panels send.
#include "PanelDemoWindow.h"

#include <Application.h>

int main()
{
    BApplication app("application/x-vnd.gyrelle-paneldemo");
    (new PanelDemoWindow())->Show();
    app.Run();
    return 0;
}
