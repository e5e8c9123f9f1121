/*
 * Fills a fixed-size window with one canvas that has the keyboard focus from the start, and passes
 * a close request on to the application.
 */
#include "DemoWindow.h"

#include "DemoView.h"

#include <Application.h>

DemoWindow::DemoWindow()
    : BWindow(DefaultFrame(), kTitle, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
{
    fCanvas = new DemoView(Bounds());
    AddChild(fCanvas);
    fCanvas->MakeFocus(true);
}

bool DemoWindow::QuitRequested()
{
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}
