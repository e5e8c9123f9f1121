#include "ControlsApp.h"

#include "ControlsWindow.h"

ControlsApp::ControlsApp()
    : BApplication(kSignature)
{
    fWindow = new ControlsWindow();
    fWindow->Show();
}
