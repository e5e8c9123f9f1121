// X11ErrorTrap: catches the X protocol errors of the requests made while it lives, so that a
// request that may fail (attaching shared memory, talking to another program's window) is
// checked instead of ending the process. Outside a trap, errors are ignored: they come from
// races the X server settles by itself (a window of another program that just went away).
#pragma once

#include <X11/Xlib.h>

class X11ErrorTrap
{
public:
    // Installs the process's X error handler (once); the X11 backend calls it before it
    // opens its connection.
    static void InstallHandler();

    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the X server to have handled every request so far; true when one of those
    // made since the trap was set failed.
    bool Failed();

private:
    Display* fDisplay;
    unsigned long fFirstSerial;
    X11ErrorTrap* fOuter;
};
