#include "TestDisplay.h"

namespace {

// The other side of a conversation may vanish at any time; its windows' errors are expected.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

TestDisplay::TestDisplay()
{
    XSetErrorHandler(IgnoreError);
}

TestDisplay::~TestDisplay()
{
    for (Display* display : fConnections)
        XCloseDisplay(display);
}

Display* TestDisplay::Open()
{
    if (!IsRunning())
        return nullptr;
    Display* display = XOpenDisplay(Name().c_str());
    if (display != nullptr)
        fConnections.push_back(display);
    return display;
}
