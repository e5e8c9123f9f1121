/*
 * Creates and shows the window before main() enters the message loop.
 */
#include "DemoApp.h"

#include "DemoWindow.h"

DemoApp::DemoApp()
    : BApplication(kSignature)
{
    fWindow = new DemoWindow();
    fWindow->Show();
}
