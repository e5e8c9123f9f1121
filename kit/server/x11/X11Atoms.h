// The atoms the X11 backend speaks, interned once per connection.
#pragma once

#include <X11/Xlib.h>

struct X11Atoms
{
    Atom wmProtocols, wmDeleteWindow, wmTakeFocus, wmState, wmTransientFor, wmClientLeader;
    Atom netWmPing, netWmName, netWmIconName, netWmPid, netWmIcon, netWmWindowType, netWmState,
        netWmStateModal;
    Atom netWmTypeNormal, netWmTypeDialog, netWmTypeUtility, netWmTypeDropdownMenu, netWmTypeDnd;
    Atom netActiveWindow, netSupportingWmCheck, motifWmHints;
    Atom utf8String, clipboard, targets, text, incr, atomPair, multiple, timestamp;
    Atom gyrelleClipboard, gyrelleTimestamp;
    Atom compositorSelection; // _NET_WM_CM_S<screen>, owned while a compositing manager runs

    // All in one round trip.
    void Intern(Display* display, int screen);
};
