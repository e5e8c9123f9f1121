// The drawing thread's entry and the gear arithmetic it uses, members of the main window.
#include "DrawingSession.h"
#include "GearCurve.h"
#include "clsMainWindow.h"

void clsMainWindow::function(double* x, double* y, int main_R, int int_R, int hole_P, double deg)
{
    gear::function(x, y, main_R, int_R, hole_P, deg);
}

int clsMainWindow::GCD(int a, int b)
{
    return gear::GCD(a, b);
}

int32 clsMainWindow::DrawImage(void* tis)
{
    clsMainWindow* window = static_cast<clsMainWindow*>(tis);
    window->fSession->Run();
    exit_thread(0);
    return 0;
}
